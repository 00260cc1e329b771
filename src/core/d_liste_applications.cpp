/*
 * Searches a chosen folder tree for base configuration files and registers the one the user picks
 * in the program's list of applications. The search runs on the interface thread: its per-folder
 * callback turns the cursor, serves pending events and reports whether to go on. Stop and closing
 * the window therefore only raise a flag, which that callback reads. Separately, the folder tree
 * is filled in the background by the file system model, and the starting folder is revealed step
 * by step as its ancestors are read.
 */
#include "d_liste_applications.h"

#include "base/cles_ini.h"
#include "core/U_cherch.h"
#include "core/fenetre_principale.h"
#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <array>

namespace {

const QString message_dossier_interdit = QStringLiteral("Dossier interdit !!!\n\nFIn de recheche");
const QString message_pas_d_applications = QStringLiteral("Pas d'applications trouvées");

// The cursor turns through the four sizing arrows while the search runs.
constexpr std::array<Qt::CursorShape, 4> curseurs_recherche{
    Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor};

// The windows are served at most this often during a search, milliseconds: a folder is
// often entered in microseconds.
constexpr qint64 intervalle_evenements = 30;

} // namespace

dialogue_liste_applications::dialogue_liste_applications(QListWidget *liste_applications,
                                                         QWidget *parent)
    : QDialog(parent), liste_applications_(liste_applications)
{
    setObjectName(QStringLiteral("dialogue_liste_applications"));
    setWindowTitle(QStringLiteral("Rechercher des applications CARVOLAN"));
    resize(640, 480);

    modele_dossiers_ = new QFileSystemModel(this);
    // Only folders and drives are listed, without "." and "..", so a line of the tree can serve
    // directly as a search root.
    modele_dossiers_->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    modele_dossiers_->setRootPath(QDir::rootPath());

    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(modele_dossiers_);
    ShellTreeView1->setRootIndex(modele_dossiers_->index(QDir::rootPath()));
    // Column 0 holds the name; the model's other columns are hidden.
    for (int colonne = 1; colonne < modele_dossiers_->columnCount(); ++colonne)
        ShellTreeView1->hideColumn(colonne);
    ShellTreeView1->header()->hide();

    BitBtn_rechercher = new QPushButton(QStringLiteral("&Rechercher"), this);
    BitBtn_rechercher->setObjectName(QStringLiteral("BitBtn_rechercher"));
    bouton_arreter = new QPushButton(QStringLiteral("Arrêter"), this);
    bouton_arreter->setObjectName(QStringLiteral("bouton_arreter"));
    bouton_arreter->setEnabled(false);
    Label_dossier = new QLabel(this);
    Label_dossier->setObjectName(QStringLiteral("Label_dossier"));
    // A label does not fill its background by default; without this the Base colour set below
    // would not be painted and the window's gradient would show through.
    Label_dossier->setAutoFillBackground(true);
    Label_dossier->setBackgroundRole(QPalette::Base);
    Label_dossier->setFixedHeight(18);
    ListBox_configur_ini = new QListWidget(this);
    ListBox_configur_ini->setObjectName(QStringLiteral("ListBox_configur_ini"));
    BitBtn_ajouter = new QPushButton(QStringLiteral("Ajouter"), this);
    BitBtn_ajouter->setObjectName(QStringLiteral("BitBtn_ajouter"));
    BitBtn_ajouter->setEnabled(false);

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(ShellTreeView1, 3);
    auto *commandes = new QHBoxLayout;
    commandes->addWidget(BitBtn_rechercher);
    commandes->addWidget(bouton_arreter);
    commandes->addStretch();
    colonne->addLayout(commandes);
    colonne->addWidget(Label_dossier);
    colonne->addWidget(ListBox_configur_ini, 2);
    auto *ajout = new QHBoxLayout;
    ajout->addStretch();
    ajout->addWidget(BitBtn_ajouter);
    colonne->addLayout(ajout);

    connect(BitBtn_rechercher, &QPushButton::clicked, this, &dialogue_liste_applications::BitBtn_rechercherClick);
    connect(bouton_arreter, &QPushButton::clicked, this, &dialogue_liste_applications::arrete_recherche);
    connect(ListBox_configur_ini, &QListWidget::itemClicked, this,
            &dialogue_liste_applications::ListBox_configur_iniClick);
    connect(BitBtn_ajouter, &QPushButton::clicked, this, &dialogue_liste_applications::BitBtn_ajouterClick);

    // The model reads the folders in the background: the program folder's line takes its
    // place as the folders above it are read.
    connect(modele_dossiers_, &QFileSystemModel::directoryLoaded, this,
            &dialogue_liste_applications::montre_dossier_lu);
    // Called after the connection above, so that folders read from now on reach montre_dossier_lu.
    choisit_dossier(u_cotyva::repertoire_depart);
}

QString dialogue_liste_applications::dossier_selectionne() const
{
    const QModelIndex index = ShellTreeView1->currentIndex();
    return index.isValid() ? modele_dossiers_->filePath(index) : QString();
}

void dialogue_liste_applications::choisit_dossier(const QString &dossier)
{
    // Stored before the selection changes, because montre_dossier_lu compares it with the selected
    // path. The absolute form uses "/" separators, as the model's paths do.
    dossier_a_montrer_ = QDir(dossier).absolutePath();
    const QModelIndex index = modele_dossiers_->index(dossier_a_montrer_);
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    // Folders the model has already read may not be announced again, so the folder and its
    // ancestors are tried at once; those not yet read are left to directoryLoaded.
    for (QModelIndex parent = index; parent.isValid(); parent = parent.parent())
        montre_dossier_lu(modele_dossiers_->filePath(parent));
}

void dialogue_liste_applications::montre_dossier_lu(const QString &lu)
{
    // A folder is only expanded once the model has read it: expanded before, its lines
    // would never be laid out.
    const bool au_dessus = dossier_a_montrer_ == lu
                           || dossier_a_montrer_.startsWith(lu.endsWith(u'/') ? lu : lu + u'/');
    // The added "/" keeps "/home/a" from passing for an ancestor of "/home/ab"; a root such as "/"
    // already ends with one. The second test stops late readings from expanding and scrolling the
    // tree once the user has selected another folder.
    if (!au_dessus || dossier_selectionne() != dossier_a_montrer_)
        return;
    const QModelIndex index = modele_dossiers_->index(lu);
    if (modele_dossiers_->rowCount(index) > 0 && !ShellTreeView1->isExpanded(index))
        ShellTreeView1->expand(index);
    // Scrolling comes after the expansion, which moves the lines below it; each further folder
    // read centres the selection again.
    ShellTreeView1->scrollTo(ShellTreeView1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void dialogue_liste_applications::BitBtn_rechercherClick()
{
    // Events are served during the search, so this slot could be entered again before the first
    // run has returned.
    if (recherche_en_cours_)
        return;
    ListBox_configur_ini->clear();
    BitBtn_ajouter->setEnabled(false);
    const QString dossier = dossier_selectionne();
    const QFileInfo info(dossier);
    // For a folder, execute permission is what allows entering it on Unix systems, so reading
    // permission alone is not enough. The previous results have already been cleared when this
    // refusal is shown.
    if (dossier.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) {
        boites::erreur(message_dossier_interdit);
        return;
    }

    recherche_en_cours_ = true;
    // Reset here because closing the window raises the flag even when no search is running; left
    // raised, it would end the new search at its first folder.
    arret_demande_ = false;
    BitBtn_rechercher->setEnabled(false);
    bouton_arreter->setEnabled(true);
    // Pushes one cursor on Qt's override stack. The callback replaces that entry instead of
    // pushing others, so the single restoreOverrideCursor after the search is enough.
    QApplication::setOverrideCursor(curseurs_recherche[0]);

    tscruteur_fichier scruteur(cles_ini::fichier_base.toString());
    std::size_t etape = 0;
    QElapsedTimer depuis_evenements;
    depuis_evenements.start();
    // Captures locals by reference, which holds because the search is synchronous and `scruteur`
    // is a local of this same method. Returning false asks for the search to stop.
    scruteur.suivi = [&](const QString &entre) {
        // The increment comes first because shape 0 is already displayed: the first folder shows
        // shape 1, the third shape 3, and the fourth returns to 0 (4 % 4).
        QApplication::changeOverrideCursor(curseurs_recherche[++etape % curseurs_recherche.size()]);
        if (depuis_evenements.elapsed() >= intervalle_evenements) {
            Label_dossier->setText(QDir::toNativeSeparators(entre));
            // This is where a click on the stop button or the closing of the window is delivered,
            // so the value returned below already takes it into account.
            QCoreApplication::processEvents();
            depuis_evenements.restart();
        }
        if (sur_dossier)
            sur_dossier(entre);
        return !arret_demande_;
    };
    QStringList trouves;
    cherche_fichier(scruteur, dossier, &trouves);

    QApplication::restoreOverrideCursor();
    Label_dossier->clear();
    bouton_arreter->setEnabled(false);
    BitBtn_rechercher->setEnabled(true);
    recherche_en_cours_ = false;

    for (const QString &chemin : trouves) {
        // Giving the list to the constructor appends the item. The text uses the system's
        // separators for display, while the path as found is kept in the item's data for the Add
        // button.
        auto *ligne = new QListWidgetItem(QDir::toNativeSeparators(chemin), ListBox_configur_ini);
        ligne->setData(Qt::UserRole, chemin);
    }
    // An interrupted search proves nothing about the folders it did not reach, so the "none found"
    // message is kept for a completed one. Files found before the stop are listed all the same.
    if (trouves.isEmpty() && !scruteur.interrompu)
        boites::information(message_pas_d_applications);
}

void dialogue_liste_applications::ListBox_configur_iniClick()
{
    BitBtn_ajouter->setEnabled(ListBox_configur_ini->currentItem() != nullptr);
}

void dialogue_liste_applications::BitBtn_ajouterClick()
{
    // Read again here, since clearing the list for a new search also removes its current item.
    const QListWidgetItem *ligne = ListBox_configur_ini->currentItem();
    if (!ligne)
        return;
    const QString chemin = ligne->data(Qt::UserRole).toString();
    // The title is read from the found file itself; without one, nothing is registered.
    const std::optional<QString> titre = lit_titre_configur(chemin);
    if (!titre)
        return;
    const resultat_ajout resultat =
        ajoute_application(u_cotyva::chemin_ini_programme, *titre, dossier_de_configur(chemin));
    // The caller's list gains a line only when the application was really added, so one already
    // registered is not shown twice. That list is optional and may be null.
    switch (resultat.issue) {
    case issue_ajout::ajoutee:
        if (liste_applications_)
            liste_applications_->addItem(*titre);
        boites::information(resultat.message);
        break;
    case issue_ajout::deja_memorisee:
        boites::information(resultat.message);
        break;
    case issue_ajout::refusee:
    case issue_ajout::registre_plein:
        boites::avertissement(resultat.message);
        break;
    case issue_ajout::ecriture_impossible:
        boites::erreur(resultat.message);
        break;
    }
}

void dialogue_liste_applications::arrete_recherche()
{
    // Only raises the flag: the search ends when its callback next returns, and
    // BitBtn_rechercherClick then restores the cursor and the buttons.
    arret_demande_ = true;
}

// QDialog brings both Escape and the window's close button here. During a search this runs inside
// processEvents, so the search method is still on the stack and finishes after the window is
// hidden.
void dialogue_liste_applications::reject()
{
    // Closing the window also ends a search under way.
    arrete_recherche();
    QDialog::reject();
}

void dialogue_liste_applications::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // The last argument follows the window's height: 480 / 60 gives 8 at the initial size. Child
    // widgets are painted afterwards, over the gradient.
    dessine_degrade(peintre, width(), height(), height() / 60);
}
