// The field-entry window's part that sets the entry mode: the mode menu (GPS and odometer, GPS
// alone, odometer, by section, between origin and end) with the device links and zoom layers it
// brings, and the reset of the window to no recording.

#include "sheets/F_saisie.h"

#include "core/F_super.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "sheets/F_feuill.h"
#include "sheets/etat_dialogue_feuilles.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

// A change of mode passes through a neutral state: the ports and the old mode are let go,
// mise_a_zero() resets the window, then the switch sets up the chosen mode. The release of the
// origin-end mode comes before efface_modes() because it depends on the old mode's flag.
void Tfenetre_saisie::type_saisie_Click(int tag)
{
    using namespace u_cotyva;
    ferme_ports();
    if (mode_origine_fin && libere_origine_fin)
        libere_origine_fin();
    efface_modes();
    mode_consultation = false;
    Tfenetre_Feuille *fenetre = feuille();
    if (fenetre)
        fenetre->bouton_nouvelle->hide();
    MenuItem_nouvelle->setEnabled(false);
    if (mode_feuille == modes_feuille::nouvelle || mode_feuille == modes_feuille::ouvrir) {
        // A sheet created or opened and not recorded yet is dropped.
        purge_tables_feuille();
        // mise_a_zero() empties mode_feuille only when no sheet is loaded, so it is emptied here
        // together with the tables.
        mode_feuille.clear();
    }
    // Runs before the new mode's flag is set. What the mode needs on screen is therefore shown or
    // hidden by the switch afterwards; for tag 5, hiding the configuration button any earlier
    // would be undone here.
    mise_a_zero();
    switch (tag) {
    case 1:
    case 2:
        Panel_voyant_gps->show();
        Panel_voyant_odometre->setVisible(tag == 1);
        demande_couches_zoom();
        (tag == 1 ? mode_gps_odometre : mode_gps_seul) = true;
        if (fenetre)
            fenetre->bouton_nouvelle->show();
        MenuItem_nouvelle->setEnabled(true);
        ouvre_ports();
        break;
    case 3:
        mode_odometre = true;
        Panel_voyant_odometre->show();
        ouvre_ports();
        break;
    case 4:
        mode_par_section = true;
        break;
    case 5:
        Bouton_configure_fenetre->hide();
        mode_origine_fin = true;
        if (montre_origine_fin)
            montre_origine_fin();
        break;
    default:
        break;
    }
    // Rename, delete, cut and reverse need both a loaded sheet and the by-section mode: with a
    // sheet loaded and tag 1 chosen, the four actions end up disabled.
    const bool operations = mode_par_section && feuille_chargee;
    for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux, MenuItem_change_sens_feuille})
        action->setEnabled(operations);
    if (feuille_chargee) {
        MenuItem_apercu->setEnabled(true);
        if (fenetre)
            fenetre->bouton_apercu->show();
        // A sheet that stays loaded across the change is shown again from its first section. The
        // index is set before lit_section_courante(), and the road is looked up after it. A road
        // absent from the list gives index -1, which leaves the box without a selection.
        section_courante = 1;
        lit_section_courante();
        if (fenetre) {
            fenetre->scrollbox->horizontalScrollBar()->setValue(0);
            fenetre->DESSINE_CURSEUR();
        }
        ComboBox_voies->setCurrentIndex(ComboBox_voies->findText(section_en_cours.voie.texte()));
    }
    Timer_serie->start();
}

// Layers are only ever switched on here. One already displayed is not asked about, while one
// refused stays off and is asked about again at the next GPS mode.
void Tfenetre_saisie::demande_couches_zoom()
{
    const QString *questions[] = {&textes_cycle::afficher_routes, &textes_cycle::afficher_rivieres,
                                  &textes_cycle::afficher_libre};
    const int couches[] = {couche::routes_ign, couche::hydro_ign, couche::libre_ign};
    for (int k = 0; k < 3; ++k) {
        bool &affichee = u_cotyva::couches_plan_zoom[std::size_t(couches[k])];
        if (!affichee && boites::question(*questions[k]))
            affichee = true;
    }
    // The zoom window selects its sections again around its present centre, whatever the answers
    // were.
    if (Tfenetre_super_zoom *zoom = fenetre_super_zoom)
        zoom->selection_sections_visibles(zoom->centre_x, zoom->centre_y);
}

// Works at two levels: the recording buttons and windows go back to rest in any case, while the
// fields, the current section and mode_feuille are blanked only when no sheet is loaded. The mode
// flags are read and not changed, so the caller sets them.
void Tfenetre_saisie::mise_a_zero()
{
    using namespace u_cotyva;
    BitBtn_config_sectionnement->hide();
    BitBtn_config_sectionnement->setEnabled(false);
    Panel_voyant_gps->setVisible(mode_gps_actif());
    Panel_voyant_odometre->setVisible(mode_odometre_actif());
    sens_saisie = false;
    Tfenetre_Feuille *fenetre = feuille();
    if (!feuille_chargee) {
        bouton_debute_enregistrement->hide();
        if (fenetre && mode_gps_actif())
            fenetre->bouton_nouvelle->show();
        for (QAction *action : {MenuItem_Renommer, MenuItem_Effacer, MenuItem_Couper_en_deux,
                                MenuItem_change_sens_feuille, MenuItem_apercu})
            action->setEnabled(false);
        if (fenetre)
            fenetre->bouton_apercu->hide();
    }
    if (prepare_tablette)
        prepare_tablette(false);
    bouton_fin_enregistrement->hide();
    bouton_feuilles->show();
    bouton_quitter->show();
    if (fenetre)
        fenetre->bouton_ouvrir->show();
    if (fenetre_feuille_)
        fenetre_feuille_->show();
    if (tablette)
        tablette->fenetre().hide();
    if (!feuille_chargee) {
        if (fenetre)
            fenetre->efface_feuille();
        for (QLineEdit *champ : {Edit_commune, Edit_reseau, Edit_pk_debut, Edit_pk_fin, edit_pk_future_fin})
            champ->setText(QStringLiteral(" "));
        // Nothing of the dropped sheet or of the mode left stays on screen: the fix read-outs,
        // the cross-section and the tablet's buttons go back to blank.
        for (QLineEdit *champ : {Edit_note, Edit_nsatellites, Edit_x, Edit_y, Edit_altitude, Edit_ngps})
            champ->setText(QStringLiteral(" "));
        Edit_note->setStyleSheet(style_lecture);
        // The record is emptied first and its default state codes written after, since the fresh
        // record would overwrite them.
        section_en_cours = enreg_section{};
        section_en_cours.code_etats.affecte(code_etats_nouvelle_section);
        commentaire_en_cours = nouveau_commentaire();
        if (montre_section_tablette)
            montre_section_tablette(true);
        paintbox_profil->update();
        ComboBox_voies->setCurrentIndex(-1);
        mode_feuille.clear();
        // The origin-end display is put away only while its mode is still set.
        if (mode_origine_fin && cache_origine_fin)
            cache_origine_fin(false);
    }
    // Counterpart of the hiding done for tag 5: the button comes back in the other modes.
    if (!mode_origine_fin)
        Bouton_configure_fenetre->show();
    range_fenetres();
}
