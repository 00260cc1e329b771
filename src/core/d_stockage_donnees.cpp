/*
 * Runs the two removable-disk commands and the dialogs they need. Saving asks for a volume and
 * copies the application folder to it; recovering asks for a volume, searches it for bases, asks
 * which one to take and copies it back. Between these steps an empty string means that nothing was
 * chosen, and the command then returns without copying. During a copy, a temporary label on the
 * main window shows the progress text.
 */
#include "core/d_stockage_donnees.h"

#include "core/sauvegarde_amovible.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/curseurs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// OK and Cancel on the right of a row, the row's other buttons already added.
void ajoute_ok_annuler(QDialog *d, QHBoxLayout *rangee, QPushButton *&ok, QPushButton *&annuler)
{
    // The stretch takes the free width, pushing the two buttons to the right. The pointers are
    // passed by reference so that each dialog's own members receive the new buttons.
    rangee->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setDefault(true);
    annuler = new QPushButton(QStringLiteral("Annuler"), d);
    rangee->addWidget(ok);
    rangee->addWidget(annuler);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
}

} // namespace

// Keeps a reference to the provider, not a copy: `volumes` must outlive the dialog, since the "?"
// button queries it again.
dialogue_stockage_donnees::dialogue_stockage_donnees(const fournisseur_volumes &volumes,
                                                     const QString &titre, QWidget *parent)
    : QDialog(parent), volumes_(volumes)
{
    setWindowTitle(titre);
    auto *colonne = new QVBoxLayout(this);
    ComboBox_drive = new QComboBox(this);
    ComboBox_drive->setObjectName(QStringLiteral("ComboBox_drive"));
    ComboBox_drive->setMinimumWidth(320);
    colonne->addWidget(ComboBox_drive);
    auto *rangee = new QHBoxLayout;
    BitBtn_cle_invisible = new QPushButton(QStringLiteral("?"), this);
    BitBtn_cle_invisible->setObjectName(QStringLiteral("BitBtn_cle_invisible"));
    BitBtn_cle_invisible->setToolTip(QStringLiteral("Je ne vois pas ma clé"));
    BitBtn_cle_invisible->setFixedWidth(32);
    rangee->addWidget(BitBtn_cle_invisible);
    ajoute_ok_annuler(this, rangee, bouton_ok, bouton_annuler);
    colonne->addLayout(rangee);
    connect(BitBtn_cle_invisible, &QPushButton::clicked, this,
            &dialogue_stockage_donnees::BitBtn_cle_invisibleClick);
    // Comes last because remplit uses both ComboBox_drive and bouton_ok, which must exist by then.
    remplit(false);
}

// Rebuilds the list from a fresh query, with all volumes or just the removable ones. A choice made
// before is lost, and the first line becomes current.
void dialogue_stockage_donnees::remplit(bool tous)
{
    ComboBox_drive->clear();
    const QIcon disque = style()->standardIcon(QStyle::SP_DriveFDIcon);
    // The visible text is for the user alone; the root travels as the item's data, and
    // volume_choisi reads it from there.
    for (const volume_amovible &v : tous ? volumes_.tous() : volumes_.amovibles())
        ComboBox_drive->addItem(disque, ligne_volume(v), v.racine);
    // With no volume the index is -1, currentData is then an invalid QVariant, and volume_choisi
    // gives an empty string.
    ComboBox_drive->setCurrentIndex(ComboBox_drive->count() > 0 ? 0 : -1);
    bouton_ok->setEnabled(ComboBox_drive->count() > 0);
}

void dialogue_stockage_donnees::BitBtn_cle_invisibleClick() { remplit(true); }

QString dialogue_stockage_donnees::volume_choisi() const
{
    return ComboBox_drive->currentData().toString();
}

dialogue_listing_configur::dialogue_listing_configur(const QStringList &configurs, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Liste des applications sur disque amovible"));
    auto *colonne = new QVBoxLayout(this);
    ListBox_configur = new QListWidget(this);
    ListBox_configur->setObjectName(QStringLiteral("ListBox_configur"));
    ListBox_configur->addItems(configurs);
    ListBox_configur->setMinimumWidth(420);
    colonne->addWidget(ListBox_configur);
    auto *rangee = new QHBoxLayout;
    ajoute_ok_annuler(this, rangee, bouton_ok, bouton_annuler);
    colonne->addLayout(rangee);
    // No row has been clicked yet. The first click enables OK, and nothing disables it afterwards
    // because the list does not change.
    bouton_ok->setEnabled(false);
    connect(ListBox_configur, &QListWidget::itemClicked, bouton_ok,
            [this] { bouton_ok->setEnabled(true); });
}

QString dialogue_listing_configur::configur_choisi() const
{
    // currentItem is null when no row is current, hence the test before reading its text.
    const QListWidgetItem *choisi = ListBox_configur->currentItem();
    return choisi ? choisi->text() : QString();
}

namespace {

// The file being copied, shown under the product panel for the length of a copy.
class suivi_copie
{
public:
    explicit suivi_copie(QWidget *fenetre) : label_(new QLabel(fenetre))
    {
        label_->setObjectName(QStringLiteral("Label_fichiers"));
        // Placed once, from the window's size at this moment: in a window 800 by 600 the label
        // starts at x 8, y 560 and is 784 wide. It does not follow a later resize.
        label_->setGeometry(8, fenetre->height() - 40, fenetre->width() - 16, 24);
        // A child added to a window already on screen stays hidden until it is shown explicitly.
        label_->show();
    }
    ~suivi_copie() { delete label_; }
    void montre(const QString &texte)
    {
        label_->setText(texte);
        // repaint draws at once, whereas setText alone leaves the drawing to the event loop, which
        // has to wait until control returns to it.
        label_->repaint();
    }
    std::function<void(const QString &)> fonction()
    {
        // The function captures this, so it must not be called after the suivi_copie is gone. Both
        // commands keep the object in a local variable for the whole copy.
        return [this](const QString &texte) { montre(texte); };
    }

private:
    QLabel *label_;
};

// Cancelling and accepting without a volume both give an empty string, so callers have one case to
// test.
QString choisit_volume(QWidget *fenetre, const fournisseur_volumes &volumes, const QString &titre)
{
    dialogue_stockage_donnees dialogue(volumes, titre, fenetre);
    return dialogue.exec() == QDialog::Accepted ? dialogue.volume_choisi() : QString();
}

} // namespace

void commande_sauvegarde_amovible(QWidget *fenetre, const fournisseur_volumes &volumes)
{
    const QString volume =
        choisit_volume(fenetre, volumes, QStringLiteral("Disque destination des données"));
    if (volume.isEmpty())
        return;
    sablier_programme sablier;
    suivi_copie suivi(fenetre);
    sauvegarde_amovible(u_cotyva::chemin_application,
                        dossier_sur_volume(volume, u_cotyva::chemin_application),
                        u_cotyva::annee_courante, suivi.fonction());
}

void commande_recuperation_amovible(QWidget *fenetre, const fournisseur_volumes &volumes)
{
    const QString volume =
        choisit_volume(fenetre, volumes, QStringLiteral("Disque origine des données"));
    if (volume.isEmpty())
        return;
    QStringList configurs;
    {
        // The inner block ends the sablier before the error box or the list dialog opens.
        sablier_programme sablier;
        configurs = cherche_bases_amovible(volume);
    }
    if (configurs.isEmpty()) {
        boites::erreur(QStringLiteral("Fichier configur.ini introuvable sur disque amovible, "
                                      "récupération impossible"));
        return;
    }
    dialogue_listing_configur liste(configurs, fenetre);
    if (liste.exec() != QDialog::Accepted || liste.configur_choisi().isEmpty())
        return;
    // Passed to recuperation_amovible as a callback, so the folder is asked for only if that
    // function calls it. Closing the picker without a choice gives nullopt, not an empty path.
    const auto choisit_dossier_bases = [fenetre]() -> std::optional<QString> {
        const QString dossier = QFileDialog::getExistingDirectory(
            fenetre, QStringLiteral("Dossier où récupérer la base"), u_cotyva::repertoire_depart);
        return dossier.isEmpty() ? std::nullopt : std::optional(dossier);
    };
    sablier_programme sablier;
    suivi_copie suivi(fenetre);
    recuperation_amovible(liste.configur_choisi(), u_cotyva::chemin_ini_programme,
                          choisit_dossier_bases, plafond_decompression, suivi.fonction());
}
