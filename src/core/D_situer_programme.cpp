/*
 * Builds two dialogs in code: one that finds the executable of an outside program, and one that
 * chooses between Excel and OpenOffice. In the first, a click in the tree, the lucky button and
 * the search below a folder all lead to ShellTreeView1Change, which keeps the path field, the file
 * list, chemin_trouve and the save button in step. The search runs on the interface thread and
 * lets events through, so other handlers can run in the middle of it; arret is how they stop it.
 * situe_programme_externe runs the dialog modally and reads chemin_trouve afterwards.
 */
#include "core/D_situer_programme.h"

#include "core/programmes_externes.h"
#include "platform/boites.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

Tdialogue_browse::Tdialogue_browse(int genre, const QString &depart, QWidget *parent)
    : QDialog(parent), genre_(genre), depart_(depart)
{
    setObjectName(QStringLiteral("dialogue_browse"));
    setWindowTitle(legende_situer(genre));
    setFixedSize(640, 440);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Display only: the path comes from the tree, and the search reads it back as its starting
    // folder.
    Edit1->setEnabled(false);
    Edit1->setGeometry(8, 8, 624, 24);

    modele_ = new QFileSystemModel(this);
    modele_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modele_->setRootPath(QStringLiteral("/"));
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(modele_);
    for (int c = 1; c < modele_->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    ShellTreeView1->setHeaderHidden(true);
    ShellTreeView1->setGeometry(8, 40, 380, 350);

    ShellListView1 = new QListWidget(this);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    ShellListView1->setGeometry(396, 40, 236, 200);

    Button_chance = new QPushButton(QStringLiteral("J'ai de la chance"), this);
    Button_chance->setObjectName(QStringLiteral("Button_chance"));
    Button_chance->setGeometry(396, 250, 236, 28);
    BitBtn_rechercher = new QPushButton(QStringLiteral("&Rechercher"), this);
    BitBtn_rechercher->setObjectName(QStringLiteral("BitBtn_rechercher"));
    BitBtn_rechercher->setGeometry(396, 284, 114, 28);
    BitBtn_annuler_rechercher = new QPushButton(QStringLiteral("Annuler recherche"), this);
    BitBtn_annuler_rechercher->setObjectName(QStringLiteral("BitBtn_annuler_rechercher"));
    BitBtn_annuler_rechercher->setGeometry(518, 284, 114, 28);
    BitBtn_annuler_rechercher->setEnabled(false);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    // An empty range makes the bar a busy indicator, since the length of a search is not known
    // beforehand.
    Animate1->setRange(0, 0);
    Animate1->setGeometry(396, 320, 236, 16);
    Animate1->hide();
    BitBtn_enregistrer = new QPushButton(QStringLiteral("Enregistrer"), this);
    BitBtn_enregistrer->setObjectName(QStringLiteral("BitBtn_enregistrer"));
    BitBtn_enregistrer->setGeometry(518, 400, 114, 30);
    BitBtn_enregistrer->setEnabled(false);

    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &courant) {
                if (courant.isValid())
                    ShellTreeView1Change(modele_->filePath(courant));
            });
    connect(Button_chance, &QPushButton::clicked, this, &Tdialogue_browse::Button_chanceClick);
    connect(BitBtn_rechercher, &QPushButton::clicked, this, &Tdialogue_browse::BitBtn_rechercherClick);
    connect(BitBtn_annuler_rechercher, &QPushButton::clicked, this,
            &Tdialogue_browse::BitBtn_annuler_rechercherClick);
    connect(BitBtn_enregistrer, &QPushButton::clicked, this, &QDialog::accept);
}

void Tdialogue_browse::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // A start folder that is empty or no longer exists leaves the tree without a selection.
    if (!depart_.isEmpty() && QFileInfo(depart_).isDir())
        selectionne_dossier(depart_);
}

void Tdialogue_browse::selectionne_dossier(const QString &dossier)
{
    const QModelIndex index = modele_->index(dossier);
    // currentChanged is emitted only when the current index really changes. For the folder already
    // current, or one the model does not know, the handler is called directly, so a list just
    // emptied is filled again.
    if (index.isValid() && ShellTreeView1->currentIndex() != index) {
        ShellTreeView1->setCurrentIndex(index); // calls the change handler
        ShellTreeView1->scrollTo(index);
    } else {
        ShellTreeView1Change(dossier);
    }
}

void Tdialogue_browse::vide_liste()
{
    ShellListView1->clear();
    chemin_trouve.clear();
    BitBtn_enregistrer->setEnabled(false);
}

void Tdialogue_browse::ShellTreeView1Change(const QString &dossier)
{
    Edit1->setText(dossier);
    // Emptied first, so that a folder without the wanted executable leaves no path from the
    // previous one.
    vide_liste();
    const QString executable = executable_du_dossier(dossier, genre_);
    if (!executable.isEmpty()) {
        ShellListView1->addItem(QFileInfo(executable).fileName());
        chemin_trouve = executable;
    }
    BitBtn_enregistrer->setEnabled(ShellListView1->count() == 1);
    // The cancel button is enabled only while a search runs, so its state serves as the mark that
    // a second search must not start.
    BitBtn_rechercher->setEnabled(recherche_permise(dossier) && !BitBtn_annuler_rechercher->isEnabled());
}

void Tdialogue_browse::Button_chanceClick()
{
    vide_liste();
    const QString dossier = dossier_de_chance(genre_, racine_chance);
    if (!dossier.isEmpty())
        selectionne_dossier(dossier);
    // The list, not the folder returned, decides success: a folder may be proposed and still show
    // no executable.
    if (ShellListView1->count() == 1) {
        BitBtn_enregistrer->setEnabled(true);
        BitBtn_rechercher->setEnabled(false);
    } else {
        BitBtn_enregistrer->setEnabled(false);
        boites::information(message_pas_de_chance);
    }
    // One try per dialog: nothing enables this button again.
    Button_chance->setEnabled(false);
}

void Tdialogue_browse::BitBtn_rechercherClick()
{
    // Copied before the search, because a click in the tree during it changes Edit1.
    const QString depart = Edit1->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vide_liste();
    BitBtn_rechercher->setEnabled(false);
    // Enabled before the search starts, both to allow cancelling and to keep ShellTreeView1Change
    // from enabling the search button meanwhile.
    BitBtn_annuler_rechercher->setEnabled(true);
    Animate1->show();
    arret = false;
    QString trouve;
    if (QFileInfo(depart).isDir())
        trouve = cherche_executable(depart, genre_, [this] {
            QApplication::processEvents(); // "Annuler recherche" stays clickable
            return !arret;
        });
    // A result that arrives after a cancel is dropped.
    if (!trouve.isEmpty() && !arret)
        selectionne_dossier(trouve);
    // Put back before the message, which waits for the user: the wait cursor and the moving bar
    // must not stay behind it.
    BitBtn_annuler_rechercher->setEnabled(false);
    Animate1->hide();
    QApplication::restoreOverrideCursor();
    if (ShellListView1->count() == 1) {
        BitBtn_enregistrer->setEnabled(true);
    } else {
        BitBtn_enregistrer->setEnabled(false);
        boites::information(message_executable_introuvable);
    }
    // Worked out again at the end, because the call made while the cancel button was enabled left
    // the search button disabled.
    BitBtn_rechercher->setEnabled(recherche_permise(Edit1->text()));
}

void Tdialogue_browse::BitBtn_annuler_rechercherClick()
{
    vide_liste();
    // Only raises the flag; the search ends when its callback next returns false.
    arret = true;
}

void Tdialogue_browse::reject()
{
    // Raised before closing, because the search loop may still be running below this call and must
    // unwind.
    arret = true;
    QDialog::reject();
}

std::optional<QString> situe_programme_externe(int genre, const QString &depart)
{
    Tdialogue_browse dialogue(genre, depart, QApplication::activeWindow());
    // An accepted dialog without a path counts as cancelled, so the caller never gets an empty
    // string.
    if (dialogue.exec() != QDialog::Accepted || dialogue.chemin_trouve.isEmpty())
        return std::nullopt;
    return dialogue.chemin_trouve;
}

Tdialogue_choix_tableur::Tdialogue_choix_tableur(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_choix_tableur"));
    setFixedSize(360, 120);
    RadioButton_excel = new QRadioButton(QStringLiteral("Excel"), this);
    RadioButton_excel->setObjectName(QStringLiteral("RadioButton_excel"));
    RadioButton_excel->setGeometry(20, 16, 150, 24);
    // Radio buttons with the same parent exclude each other, so exactly one stays checked from
    // here on.
    RadioButton_excel->setChecked(true);
    RadioButton_openoffice = new QRadioButton(QStringLiteral("OpenOffice"), this);
    RadioButton_openoffice->setObjectName(QStringLiteral("RadioButton_openoffice"));
    RadioButton_openoffice->setGeometry(20, 46, 150, 24);
    bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setGeometry(260, 80, 80, 28);
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
}
