// The field-entry window's part that deals with the sheet: the hand-overs of the sheet window
// and of the sheets dialog, and the sheet menu's operations (rename, erase, cut in two, change
// direction), each done by sheets/operations_feuille.h.

#include "sheets/F_saisie.h"

#include "core/d_repare.h"
#include "core/u_cotyva.h"
#include "sheets/D_feuill.h"
#include "sheets/F_feuill.h"
#include "sheets/liaison_dm5e.h"
#include "sheets/operations_feuille.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void Tfenetre_saisie::montre_section_feuille(const enreg_section &rang_1)
{
    section_en_cours = rang_1;
    QPoint point;
    DESSINE_SECTION(point);
}

void Tfenetre_saisie::prend_choix_voie(const choix_voie_saisie &choix)
{
    ComboBox_voies->clear();
    ComboBox_voies->addItems(choix.voies);
    ComboBox_voies->setCurrentIndex(choix.index_voie);
    Edit_commune->setText(choix.commune.value_or(QString()));
    Edit_reseau->setText(choix.reseau);
}

void Tfenetre_saisie::branche_dialogue_feuilles(Tdialogue_feuilles &dialogue)
{
    dialogue.recale_zoom_saisie = [this] { ADAPTE_FENETRE_ZOOM(); };
    dialogue.montre_section_saisie = [this](const enreg_section &rang_1) { montre_section_feuille(rang_1); };
    dialogue.transmet_choix_saisie = [this](const choix_voie_saisie &choix) { prend_choix_voie(choix); };
    // Its OK arms the odometer at the sheet's start.
    dialogue.commande_dm5e = [](const QString &valeur, int mode) {
        if (u_cotyva::comm_dm5e)
            (void)u_cotyva::comm_dm5e->commande_dm5e(valeur, mode);
    };
}

Tfenetre_Feuille *Tfenetre_saisie::feuille() const
{
    return qobject_cast<Tfenetre_Feuille *>(fenetre_feuille_);
}

void Tfenetre_saisie::feuille_prete(bool nouvelle)
{
    using namespace u_cotyva;
    // A new sheet exists only in memory until its recording ends: nothing to rename, cut or
    // print yet. An opened one can be worked on in the modes without a device.
    const bool operations = !nouvelle && (mode_par_section || mode_origine_fin);
    for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux,
                            MenuItem_change_sens_feuille, MenuItem_apercu})
        action->setEnabled(operations);
    bouton_debute_enregistrement->show();
    Timer_focus->start();
}

template <typename Operation>
void Tfenetre_saisie::operation_feuille(Operation operation)
{
    const resultat_operation resultat = operation();
    if (resultat.issue == issue_operation::arret_programme)
        arrete_programme();
    if (resultat.faite())
        mise_a_zero();
}

void Tfenetre_saisie::MenuItem_RenommerClick()
{
    operation_feuille(RENOMMER);
}

void Tfenetre_saisie::MenuItem_EffacerClick()
{
    operation_feuille(EFFACER);
}

void Tfenetre_saisie::MenuItem_Couper_en_deuxClick()
{
    operation_feuille(COUPER_EN_DEUX);
}

void Tfenetre_saisie::MenuItem_change_sens_feuilleClick()
{
    operation_feuille(CHANGE_SENS_FEUILLE);
}
