/*
 * Collects a title, a parent folder and a folder name, then follows one of two paths on OK.
 * Normally `cree` makes the base and its result is copied into creee_ and the globals of
 * u_carvodex and u_cotyva. After pour_extraction, which must be called before OK, the request is
 * only checked and kept in demande_. On both paths a refusal goes through montre_refus and the
 * dialog stays open.
 */
#include "D_nouvea.h"

#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/horloge.h"
#include "utility/u_carvodex.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace carvodex {

QString annee_courante()
{
    // Zeros are added on the left up to four characters: 987 would give "0987", while a year such
    // as 2024 is unchanged.
    return QString::number(horloge::aujourd_hui().year()).rightJustified(4, u'0');
}

Tdialogue_nouveau::Tdialogue_nouveau(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_nouveau"));
    setWindowTitle(QStringLiteral("Nouvelle application"));
    // This replaces the whole set of flags. With CustomizeWindowHint only the hints listed are
    // kept, so the title bar is asked for without a system menu or close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(447, 323);

    Edit_nom_application = new QLineEdit(this);
    Edit_nom_application->setObjectName(QStringLiteral("Edit_nom_application"));
    Edit_nom_application->setMaxLength(nouvelle_application::longueur_max_titre);

    Edit_dossier_parent = new QLineEdit(u_cotyva::repertoire_depart, this);
    Edit_dossier_parent->setObjectName(QStringLiteral("Edit_dossier_parent"));
    bouton_parcourir = new QPushButton(QStringLiteral("..."), this);
    bouton_parcourir->setObjectName(QStringLiteral("bouton_parcourir"));

    Edit_nom_repertoire = new QLineEdit(this);
    Edit_nom_repertoire->setObjectName(QStringLiteral("Edit_nom_repertoire"));
    Edit_nom_repertoire->setMaxLength(nouvelle_application::longueur_max_repertoire);

    Bouton_ok = new QPushButton(QStringLiteral("OK"), this);
    Bouton_ok->setObjectName(QStringLiteral("Bouton_ok"));
    Bouton_ok->setDefault(true);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));

    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Nom de l'application"), Edit_nom_application);
    auto *parent_rangee = new QHBoxLayout;
    parent_rangee->addWidget(Edit_dossier_parent);
    parent_rangee->addWidget(bouton_parcourir);
    formulaire->addRow(QStringLiteral("Dans le dossier"), parent_rangee);
    formulaire->addRow(QStringLiteral("Nom du répertoire"), Edit_nom_repertoire);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Bouton_ok);
    boutons->addWidget(bouton_annuler);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addStretch();
    colonne->addLayout(boutons);

    connect(Bouton_ok, &QPushButton::clicked, this, &Tdialogue_nouveau::Bouton_okClick);
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(bouton_parcourir, &QPushButton::clicked, this, &Tdialogue_nouveau::bouton_parcourirClick);
}

void Tdialogue_nouveau::bouton_parcourirClick()
{
    // The folder dialog starts from what is typed at the moment. Cancelling it returns an empty
    // string, which must not erase that text.
    const QString choisi = QFileDialog::getExistingDirectory(this, windowTitle(),
                                                             Edit_dossier_parent->text());
    if (!choisi.isEmpty())
        Edit_dossier_parent->setText(choisi);
}

// The title is only a starting value and can still be edited. The mode is never switched back, so
// it lasts as long as the dialog.
void Tdialogue_nouveau::pour_extraction(const QString &titre)
{
    extraction_ = true;
    Edit_nom_application->setText(titre);
}

void montre_refus(const nouvelle_application::refus &refus)
{
    // A kind other than `avertissement` is shown as an error.
    if (refus.genre == boites::genre::avertissement)
        boites::avertissement(refus.message);
    else
        boites::erreur(refus.message);
}

void Tdialogue_nouveau::Bouton_okClick()
{
    // The three texts are read once, so the check, the creation and the folder computed later all
    // use the same values. They are filled by position and all are strings: swapping two would
    // still compile.
    const nouvelle_application::demande demande{Edit_nom_application->text(),
                                                Edit_dossier_parent->text(),
                                                Edit_nom_repertoire->text()};
    if (extraction_) {
        // This path leaves creee_ and the globals untouched. The caller gets its answer from
        // demande_acceptee().
        if (const auto refus = nouvelle_application::verifie(u_cotyva::chemin_ini_programme, demande)) {
            montre_refus(*refus);
            return;
        }
        demande_ = demande;
        accept();
        return;
    }
    const nouvelle_application::resultat r =
        nouvelle_application::cree(u_cotyva::chemin_ini_programme, demande, annee_courante());
    // Returning here, before the assignments below, keeps the base that was open as the current
    // one when the creation is refused.
    if (r.refuse) {
        montre_refus(*r.refuse);
        return;
    }
    creee_ = r.creee;
    u_carvodex::dossier_nouvelle_application = nouvelle_application::dossier_demande(demande);
    u_carvodex::chemin_configur = creee_->chemin_configur;
    u_cotyva::chemin_application = creee_->chemin_application;
    u_cotyva::titre_application = creee_->titre;
    u_cotyva::annee_saisie = creee_->annee;
    accept();
}

} // namespace carvodex
