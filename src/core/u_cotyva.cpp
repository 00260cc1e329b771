/*
 * Returns the state shared across the program to its starting values in one call: texts and tables
 * are emptied, files closed, and the section and comment vectors released. A variable added to
 * this state needs its own line here, or its old value survives the reset.
 */
#include "u_cotyva.h"

namespace u_cotyva {

void remet_a_zero()
{
    repertoire_depart.clear();
    chemin_ini_programme.clear();
    chemin_application.clear();
    titre_application.clear();
    annee_courante.clear();
    annee_saisie.clear();
    // -1 rather than 0, which could be a valid index.
    index_application = -1;
    // With divide at 0, echelle_plan_general would divide by zero, so it needs a nonzero value
    // before a map is drawn with it.
    limite_x = limite_y = divide = 0;
    maxix = maxiy = 0;
    etat_programme = programme_en_cours;
    taux_tva = 0.0;
    fonctions_procedures = nullptr;
    coeff_fonte_courant = 0.0;
    noms_caracteristiques = {};
    libelles_caracteristiques = {};
    libelles_roulement = {};
    libelles_structure = {};
    table_communes = {};
    // The count is held apart from the table, so both are reset together; a count left at 12 would
    // cover 12 blank entries.
    nombre_communes = 0;
    table_entreprises = {};
    nombre_entreprises = 0;
    nom_communaute.clear();
    libelle_reseau_communal.clear();
    couleurs_epaisseurs = {};
    // The palette returns to its initial colours while its copy below is only blanked, so the two
    // need not match after a reset.
    palette_couleurs = palette_initiale();
    copie_palette_couleurs = {};
    tablette_configuree = {};
    couches_plan_general = {};
    couches_plan_zoom = {};
    annee_reference = 0;
    largeur_reference = 0.0f;
    premiere_entreprise = premiere_classe_1 = premiere_classe_4 = 0;
    mode_gps_odometre = mode_gps_seul = mode_odometre = false;
    comm_dm5e = nullptr;
    lecture_odometre.clear();
    comm_gps = nullptr;
    x_gps = y_gps = altitude_gps = 0;
    enregistrement_gps = false;
    distance_gps = x_gps_precedent = y_gps_precedent = 0.0;
    texte_distance_gps.clear();
    mode_par_section = mode_origine_fin = mode_consultation = false;
    type_requete = 0;
    trait_fin = false;
    selection_voies_active = false;
    caracteristique_requete = 0;
    classe_requete = commune_requete = 0;
    totaux_requete = {};
    total_general = 0.0;
    // Each element becomes -6, not 0, so emptying the array with {} would give a different
    // starting state.
    criteres_multiples.fill(-6);
    tache_estimation = 0;
    totaux_taches = {};
    ignorer_largeur = ignorer_petites_zones = false;
    longueur_mini_zone = 0;
    titre_apercu.clear();
    // Each file is closed and the record kept with it blanked, so no values outlast the file they
    // go with.
    fichier_sections.ferme();
    section_lue = {};
    fichier_commentaires.ferme();
    commentaire_lu = {};
    fichier_gps.ferme();
    point_gps_lu = {};
    // Assigned from new vectors so that their storage is freed, not only emptied.
    tableau_sections = std::vector<enreg_section>();
    tableau_sections_avant = std::vector<enreg_section>();
    tableau_commentaires = std::vector<enreg_commentaire>();
    nombre_sections = 0;
    feuille_chargee = false;
    section_courante = 0;
    position_voie = nombre_sections_voie = 0;
    nom_feuille.clear();
    liste_sections.vide();
    liste_feuilles.vide();
    listes_couches_ign = {};
    listes_habillage = {};
    // A null image: isNull() is true and this variable's hold on the old pixels is dropped.
    image_carto = QImage();
}

} // namespace u_cotyva
