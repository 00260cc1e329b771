/*
 * Lists the registered titles and opens the chosen one in two steps that share the globals of
 * u_cotyva. A click on a row turns its title into a base folder, stored at once in
 * chemin_application, and shows the picture. OK then opens that folder and fills in the
 * configuration path, title and entry year, so it depends on an earlier click having found a base.
 */
#include "D_fichie.h"

#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "utility/ouverture_application.h"
#include "utility/u_carvodex.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace carvodex {

Tdialogue_fichiers::Tdialogue_fichiers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_fichiers"));
    setWindowTitle(QStringLiteral("Ouvrir application"));
    resize(442, 423);

    Liste_applications = new QListWidget(this);
    Liste_applications->setObjectName(QStringLiteral("Liste_applications"));

    // The panel creates the picture label. Image_departement is only a shortcut to it, so it must
    // not be deleted or used after the panel is gone.
    Panel_image = new panneau_departement(this);
    Image_departement = Panel_image->Image_departement;

    Bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    Bouton_ok->setObjectName(QStringLiteral("Bouton_ok"));
    Bouton_ok->setEnabled(false);
    Bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));

    auto *grille = new QGridLayout(this);
    grille->addWidget(Liste_applications, 0, 0);
    grille->addWidget(Panel_image, 1, 0, Qt::AlignCenter);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_ok);
    boutons->addWidget(bouton_annuler);
    grille->addLayout(boutons, 2, 0);

    connect(Liste_applications, &QListWidget::itemClicked, this,
            &Tdialogue_fichiers::Liste_applicationsClick);
    connect(Bouton_ok, &QPushButton::clicked, this, &Tdialogue_fichiers::Bouton_okClick);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);

    // A missing carvolan.ini reads as an empty register: the list is then empty.
    Liste_applications->addItems(
        titres_applications(applications_inscrites(u_cotyva::chemin_ini_programme)));
}

void Tdialogue_fichiers::Liste_applicationsClick()
{
    const QListWidgetItem *ligne = Liste_applications->currentItem();
    if (!ligne)
        return;
    const std::optional<ouverture_application::choix> choix =
        ouverture_application::choisit(u_cotyva::chemin_ini_programme, ligne->text());
    if (!choix)
        return;
    // The path is stored before OK is enabled, because Bouton_okClick does nothing while it is
    // empty.
    u_cotyva::chemin_application = choix->chemin_application;
    Panel_image->montre(choix->image_departement);
    Bouton_ok->setEnabled(true);
}

void Tdialogue_fichiers::Bouton_okClick()
{
    const QListWidgetItem *ligne = Liste_applications->currentItem();
    if (!ligne || u_cotyva::chemin_application.isEmpty())
        return;
    // hide() only takes the window off the screen while the base is opened. The OK result is set
    // by accept() at the end.
    hide();
    // Override cursors are stacked by Qt, so this call needs its matching restoreOverrideCursor()
    // below, or the wait cursor would stay on for the whole program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ouverture_application::application_ouverte ouverte =
        ouverture_application::ouvre(u_cotyva::chemin_application, ligne->text());
    u_carvodex::chemin_configur = ouverte.chemin_configur;
    u_cotyva::titre_application = ouverte.titre;
    u_cotyva::annee_saisie = ouverte.annee;
    QApplication::restoreOverrideCursor();
    accept();
}

} // namespace carvodex
