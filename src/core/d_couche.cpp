/*
 * Lets the user tick the optional layers of one map, the mode chosen at construction deciding
 * which. Each showing copies the program-wide flags into the boxes; from then on the boxes hold
 * the pending choice. Ok copies them back and redraws, Cancel leaves the flags alone, and the save
 * button sends the boxes to the settings file only. Both copies go through cases_couches, because
 * box order and flag order differ.
 */
#include "core/d_couche.h"

#include "base/cles_ini.h"
#include "base/fichiers_couches.h"
#include "core/carte_generale.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

Tdialogue_controle_couches::Tdialogue_controle_couches(int mode, QWidget *parent)
    : QDialog(parent), mode_(mode)
{
    setObjectName(QStringLiteral("dialogue_controle_couches"));
    setWindowTitle(titre_controle_couches);

    auto *colonne = new QVBoxLayout(this);
    for (std::size_t i = 0; i < cases_couches.size(); ++i) {
        auto *c = new QCheckBox(cases_couches[i].libelle.toString(), this);
        c->setObjectName(cases_couches[i].nom.toString());
        colonne->addWidget(c);
        cases[i] = c;
    }
    // These named pointers are aliases into `cases` and rely on the row order of cases_couches:
    // reordering that table without changing these indices would attach a name to the wrong box.
    CheckBox_routes_ign = cases[0];
    CheckBox_hydro_ign = cases[1];
    CheckBox_libre_ign = cases[2];
    CheckBox_texte_communes = cases[3];
    CheckBox_texte_lieux = cases[4];
    CheckBox_texte_voies = cases[5];
    CheckBox_texte_symboles = cases[6];

    auto *boutons = new QHBoxLayout;
    bouton_ok = new QPushButton(QStringLiteral("Ok"), this);
    bouton_ok->setObjectName(QStringLiteral("bouton_ok"));
    bouton_ok->setDefault(true);
    connect(bouton_ok, &QPushButton::clicked, this, &Tdialogue_controle_couches::bouton_okClick);
    boutons->addWidget(bouton_ok);
    bouton_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    bouton_annuler->setObjectName(QStringLiteral("bouton_annuler"));
    // Nothing has to be undone on Cancel, since the boxes reach the flags only through
    // redessine_carte.
    connect(bouton_annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(bouton_annuler);
    Bouton_enregistre_configuration = new QPushButton(this);
    Bouton_enregistre_configuration->setObjectName(QStringLiteral("Bouton_enregistre_configuration"));
    Bouton_enregistre_configuration->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Bouton_enregistre_configuration->setToolTip(bulle_enregistre_couches);
    connect(Bouton_enregistre_configuration, &QPushButton::clicked, this,
            &Tdialogue_controle_couches::Bouton_enregistre_configurationClick);
    boutons->addWidget(Bouton_enregistre_configuration);
    colonne->addLayout(boutons);
}

// Const, yet it returns a modifiable reference: the flags are program-wide variables, not members
// of the dialog. A mode other than plan_zoom selects the general map.
drapeaux_couches &Tdialogue_controle_couches::drapeaux() const
{
    return mode_ == mode_couches::plan_zoom ? u_cotyva::couches_plan_zoom
                                            : u_cotyva::couches_plan_general;
}

void Tdialogue_controle_couches::adapte_checkboxes()
{
    const drapeaux_couches &d = drapeaux();
    // Box i shows the flag named by its row, not flag i: box 4 (lieux-dits) reads flag 5 and box 5
    // (voies) reads flag 4.
    for (std::size_t i = 0; i < cases_couches.size(); ++i)
        cases[i]->setChecked(d[cases_couches[i].drapeau]);
}

void Tdialogue_controle_couches::adapte_couches()
{
    drapeaux() = etat_cases();
}

drapeaux_couches Tdialogue_controle_couches::etat_cases() const
{
    drapeaux_couches d{};
    for (std::size_t i = 0; i < cases_couches.size(); ++i)
        d[cases_couches[i].drapeau] = cases[i]->isChecked();
    return d;
}

void Tdialogue_controle_couches::desactive_case_habillage(int type)
{
    // Indexed by type - 1, in an order that is not that of couche::, so the type cannot be used as
    // a flag by arithmetic.
    static constexpr std::array<int, nombre_types_habillage> drapeau_habillage{
        couche::textes_communes, couche::textes_lieux, couche::textes_voies, couche::symboles};
    if (type < 1 || type > nombre_types_habillage)
        return;
    // Finds the box through its flag: type 3 gives textes_voies, flag 4, which is row 5, so
    // cases[5] is disabled. A disabled box keeps its tick, and etat_cases still reads it.
    for (std::size_t i = 0; i < cases_couches.size(); ++i)
        if (cases_couches[i].drapeau == drapeau_habillage[type - 1])
            cases[i]->setEnabled(false);
}

void Tdialogue_controle_couches::FormShow()
{
    setWindowTitle(titre_controle_couches
                   + (mode_ == mode_couches::plan_zoom ? suffixe_plan_zoom : suffixe_plan_general));
    adapte_checkboxes();
}

void Tdialogue_controle_couches::showEvent(QShowEvent *evenement)
{
    // The boxes are refilled before the base class handles the event, so ticks abandoned by an
    // earlier Cancel do not reappear.
    FormShow();
    QDialog::showEvent(evenement);
}

void Tdialogue_controle_couches::bouton_okClick()
{
    redessine_carte();
    accept();
}

void Tdialogue_controle_couches::redessine_carte()
{
    const sablier_programme attente;
    // The flags must be updated before either redraw, since the map is drawn from them and not
    // from the boxes.
    adapte_couches();
    if (mode_ == mode_couches::plan_zoom) {
        if (redessine_plan_zoom)
            redessine_plan_zoom();
    } else {
        dessine_carte_generale();
        if (rafraichit_plan_general)
            rafraichit_plan_general();
    }
}

void Tdialogue_controle_couches::Bouton_enregistre_configurationClick()
{
    const QString configur =
        chemins::resout(u_cotyva::chemin_application, cles_ini::fichier_base.toString());
    // A failed write only shows the message; the dialog stays open with its ticks, so the user can
    // try again or press Ok.
    if (const std::optional<QString> erreur = enregistre_couches(configur, mode_, etat_cases()))
        boites::erreur(*erreur);
}
