#pragma once
// Program-wide state: the open base's folder and year, its map frame, its reference tables,
// the state flags of the windows. Each variable is written only by the code that owns its
// meaning; everything else reads it. One thread, no locks.
//
// Everything starts zeroed except index_application (-1); remet_a_zero() puts every
// variable back to that starting value (tests call it between cases).

#include <QString>
#include <array>
#include <cstdint>

class t_fonctions_procedures;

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

// Current query or printed view.
inline std::int32_t type_requete = 0;
inline bool selection_voies_active = false;
inline std::int32_t caracteristique_requete = 0;
inline std::array<double, 144> totaux_requete{};
inline double total_general = 0.0;

// Prioritisation options of the budget, never saved.
inline bool ignorer_largeur = false;
inline bool ignorer_petites_zones = false;
inline std::int32_t longueur_mini_zone = 0;

// Title typed in the print preview.
inline QString titre_apercu;

void remet_a_zero();

} // namespace u_cotyva
