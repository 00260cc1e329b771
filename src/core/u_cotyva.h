#pragma once
// Program-wide state: the open base's folder and year, its map frame, its reference tables,
// the state flags of the windows. Each variable is written only by the code that owns its
// meaning; everything else reads it. One thread, no locks.
//
// Everything starts zeroed except index_application (-1), palette_couleurs (the fixed
// palette) and criteres_multiples (all end marks); remet_a_zero() puts every variable back
// to that starting value (tests call it between cases).

#include "base/enreg_commentaire.h"
#include "base/enreg_point_gps.h"
#include "base/enreg_section.h"
#include "core/configuration_base.h"
#include "core/listes_carte.h"
#include "platform/fichier_type.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class t_fonctions_procedures;
class Tcomm_dm5e;
class tcomm_gps;

namespace u_cotyva {

// Shown by the about box.
inline constexpr char version_programme[] = "29.05.20";

// Values of etat_programme.
inline constexpr std::uint8_t programme_en_cours = 0;
inline constexpr std::uint8_t programme_en_fermeture = 2;

inline constexpr int nombre_caracteristiques = 23;
inline constexpr int nombre_libelles = 10;

// Program folder: the current directory at start, without a trailing "/".
inline QString repertoire_depart;
// Full path of carvolan.ini.
inline QString chemin_ini_programme;
// Folder of the open base, ending with "/".
inline QString chemin_application;
// Title of the open base as Carvodex registered or opened it; also the name of the base's own
// section in its configur.ini.
inline QString titre_application;
// Year folder being worked on, and the base's entry year (four characters each).
inline QString annee_courante;
inline QString annee_saisie;
// Position of the last opened base in the open dialog's list; -1 before any.
inline std::int32_t index_application = -1;

// Map frame: world X of the general map's left edge, world Y of its top edge (metres),
// metres per general-map pixel, and the general map's size in pixels.
inline std::int32_t limite_x = 0;
inline std::int32_t limite_y = 0;
inline std::int32_t divide = 0;
inline std::uint16_t maxix = 0;
inline std::uint16_t maxiy = 0;

inline std::uint8_t etat_programme = programme_en_cours;
// VAT rate in percent.
inline double taux_tva = 0.0;

// The one helper object, created by the main window's start-up and freed by "Quitter"
// (which owns it: see F_princi).
inline t_fonctions_procedures *fonctions_procedures = nullptr;
// Font coefficient of the dressing type last loaded.
inline double coeff_fonte_courant = 0.0;

// Characteristics of the base: names (empty = unused) and value labels.
inline std::array<QString, nombre_caracteristiques> noms_caracteristiques;
inline std::array<std::array<QString, nombre_libelles>, nombre_caracteristiques> libelles_caracteristiques;
inline std::array<QString, nombre_libelles> libelles_roulement;
inline std::array<QString, nombre_libelles> libelles_structure;

// Communes and firms of the base (configur.ini [COMMUNES], [ENTREPRISES]); entries past
// the count are empty.
inline std::array<enreg_commune, nombre_max_communes> table_communes;
inline std::int32_t nombre_communes = 0;
inline std::array<enreg_entreprise, nombre_max_entreprises> table_entreprises;
inline std::int32_t nombre_entreprises = 0;
// First entries of the criteria dialogs' commune and network lists (configur.ini
// [LIBELLES] "NOM COMMUNAUTE" and "Réseau (1+2+3+4 Catégories)"); empty before a base opens.
inline QString nom_communaute;
inline QString libelle_reseau_communal;

// Class colours and pen widths of the legend rows (base/palette_couleurs.h).
inline table_couleurs_epaisseurs couleurs_epaisseurs{};
// Working palette, recoloured by the query passes, and the copy taken when a base opens.
inline palette palette_couleurs = palette_initiale();
inline palette copie_palette_couleurs{};

// What the open base makes of the entry tablet; the tablet window applies it.
inline configuration_tablette tablette_configuree;
// Layer flags of the general map and of the zoom map (couche:: order).
inline drapeaux_couches couches_plan_general{};
inline drapeaux_couches couches_plan_zoom{};

// Class bounds of the age, width, firm and label classes.
inline std::int32_t annee_reference = 0;
inline float largeur_reference = 0.0f;
inline std::int32_t premiere_entreprise = 0;
inline std::int32_t premiere_classe_1 = 0;
inline std::int32_t premiere_classe_4 = 0;

// Entry mode of the field-entry window.
inline bool mode_gps_odometre = false;
inline bool mode_gps_seul = false;
inline bool mode_odometre = false;
inline bool mode_par_section = false;
inline bool mode_origine_fin = false;
inline bool mode_consultation = false;

// The odometer link (sheets/liaison_dm5e.h) while an entry mode with the odometer is active,
// owned by the entry window; nullptr otherwise.
inline Tcomm_dm5e *comm_dm5e = nullptr;
// The last distance read, whole metres as text: "00000" once the link opens, then "0" and
// the 5 digits of each frame. In the entry mode "GPS seul (PK inclus)" the GPS link writes
// it instead: the distance driven plus the sheet's start, in metres.
inline QString lecture_odometre;

// The GPS link (sheets/liaison_gps.h) while an entry mode with GPS is active, owned by the
// entry window; nullptr otherwise.
inline tcomm_gps *comm_gps = nullptr;
// The last position received, world metres of the base's projection, and its altitude
// (metres), written by the GPS link.
inline std::int32_t x_gps = 0;
inline std::int32_t y_gps = 0;
inline std::int32_t altitude_gps = 0;
// Set by the recording cycle while the GPS link collects the points of a trace.
inline bool enregistrement_gps = false;
// "GPS seul (PK inclus)": the distance driven (metres) between the positions recorded, the
// last of them (0, 0 before the first), and the distance as text, 5 digits at least.
inline double distance_gps = 0.0;
inline double x_gps_precedent = 0.0;
inline double y_gps_precedent = 0.0;
inline QString texte_distance_gps;

// Current query or printed view.
inline std::int32_t type_requete = 0;
// Sections outside the query drawn thin (silver, width 1) on the maps; set by the criteria
// dialogs, cleared by the general map's query drawing when no commune, network or road is
// chosen.
inline bool trait_fin = false;
inline bool selection_voies_active = false;
inline std::int32_t caracteristique_requete = 0;
// Kind 1: the chosen class, from 0. Every kind: 0 for the whole community, j for commune j
// of table_communes.
inline std::int32_t classe_requete = 0;
inline std::int32_t commune_requete = 0;
inline std::array<double, 144> totaux_requete{};
inline double total_general = 0.0;
// Criteria of the multiple query, as the multiple dialog's summary leaves them: up to 10
// item indexes k * 6 + c in list order, the other slots -6 (fin_criteres_multiples).
inline std::array<std::int32_t, 11> criteres_multiples{-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6};
// The last manual estimation: its task (1..6, or 7 for all tasks) and, per task 1..6 at
// [t - 1], the length (km), surface (thousands of m²) and cost an all-tasks estimation found.
inline std::int32_t tache_estimation = 0;
inline std::array<std::array<double, 3>, 6> totaux_taches{};

// Prioritisation options of the budget, never saved.
inline bool ignorer_largeur = false;
inline bool ignorer_petites_zones = false;
inline std::int32_t longueur_mini_zone = 0;

// Title typed in the print preview.
inline QString titre_apercu;

// sections.dat of the year, held open by the sheet window, the listing dialog and the
// sheet-selection dialog while each is shown; recherche_voie() positions it on a road.
// section_lue is its one-record buffer.
inline fichier_type<enreg_section> fichier_sections;
inline enreg_section section_lue{};
// commenta.dat beside it, opened and closed with it, and its one-record buffer.
inline fichier_type<enreg_commentaire> fichier_commentaires;
inline enreg_commentaire commentaire_lu{};
// A trace file of levesGPS while it is copied, split or reversed, and its buffer.
inline fichier_type<enreg_point_gps> fichier_gps;
inline enreg_point_gps point_gps_lu{};

// The open sheet (sheets/feuille_ouverte.h). Each table is empty while unallocated and holds
// capacite_feuille rows (base/limites_feuille.h) once allocated; row k is at [k - 1].
// tableau_sections holds the rows, tableau_commentaires their comments (row 1's is the
// sheet's name), tableau_sections_avant the rows as they stood right after the sheet was
// created or opened (the previous survey, shown by the entry tablet).
inline std::vector<enreg_section> tableau_sections;
inline std::vector<enreg_section> tableau_sections_avant;
inline std::vector<enreg_commentaire> tableau_commentaires;
// Rows 1..nombre_sections are the sheet's.
inline std::int32_t nombre_sections = 0;
inline bool feuille_chargee = false;
// Row shown or being entered, from 1; also the row counter while the sheets dialog reads a sheet.
inline std::int32_t section_courante = 0;
// Sheets dialog: record number of the chosen road's first record in sections.dat, and the
// road's number of records.
inline std::int32_t position_voie = 0;
inline std::int32_t nombre_sections_voie = 0;
// The open sheet's name, at most 30 characters.
inline QString nom_feuille;

// The open base's sections and sheets for the maps (core/listes_carte.h), built by the base
// loader, which has liste_sections indexed in the background once the list is complete.
inline t_liste_sections liste_sections;
inline t_liste_feuilles liste_feuilles;
// The open base's four map layers and four dressing layers (core/listes_carte.h), built by
// the base loader when a base opens; the dressing editor rebuilds its own layer.
inline t_listes_couches_ign listes_couches_ign;
inline t_listes_habillage listes_habillage;

// The general map's picture (core/carte_generale.h), shown by the queries window: null until
// the first drawing, then 1280 x 870 pixels, Format_RGB32.
inline QImage image_carto;

void remet_a_zero();

} // namespace u_cotyva
