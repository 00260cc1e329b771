#pragma once
// Sections, keys and built-in defaults of the two settings files: carvolan.ini in the
// program folder and configur.ini at the root of each base. One spelling for the code and
// its tests. Section and key names compare without regard to case (fichier_ini).

#include <QStringView>
#include <array>

namespace cles_ini {

struct cle_defaut
{
    QStringView cle;
    QStringView defaut;
};

// ---- carvolan.ini ----------------------------------------------------------------------

inline constexpr QStringView fichier_programme = u"carvolan.ini";

// "1".."100" = the title, a comma and the base folder ending with "/".
inline constexpr QStringView section_initialisation = u"INITIALISATION";
inline constexpr int nombre_max_applications = 100;

inline constexpr QStringView section_monnaie = u"MONNAIE";
inline constexpr QStringView cle_tva = u"TVA";
inline constexpr QStringView tva_defaut = u"20.0";
inline constexpr int taille_tampon_tva = 121;

// Paths of the outside programs, asked once and then written.
inline constexpr QStringView section_embedding = u"Embedding";
inline constexpr QStringView cle_excel = u"excel";
inline constexpr QStringView cle_scalc = u"scalc";
inline constexpr QStringView cle_mapinfow = u"mapinfow";

inline constexpr QStringView section_dm5e = u"DM5E";
inline constexpr std::array<cle_defaut, 5> cles_dm5e{{
    {u"port", u"1"}, {u"vitesse", u"96"}, {u"parite", u"n"}, {u"stop", u"1"}, {u"data", u"8"}}};

inline constexpr QStringView section_gps = u"GPS";
inline constexpr std::array<cle_defaut, 6> cles_gps{{
    {u"port", u"5"}, {u"vitesse", u"48"}, {u"parite", u"n"}, {u"stop", u"2"}, {u"data", u"8"},
    {u"GEODESIE", u"WGS84"}}};

// "profil gauche" defaults to half the screen width, computed where it is read.
inline constexpr QStringView section_positions_saisie = u"POSITIONS SAISIE";
inline constexpr std::array<cle_defaut, 7> cles_positions_saisie{{
    {u"profil gauche", u""}, {u"profil haut", u"52"}, {u"tablette gauche", u"0"},
    {u"tablette haut", u"100"}, {u"tablette zoom", u"381"}, {u"carto gauche", u"383"},
    {u"carto haut", u"293"}}};

// The about box's contact address; no built-in value.
inline constexpr QStringView section_auteur = u"AUTEUR";
inline constexpr QStringView cle_email = u"Email";

// ---- configur.ini ----------------------------------------------------------------------

inline constexpr QStringView fichier_base = u"configur.ini";

// Section named by the base's registered title.
inline constexpr QStringView cle_titre = u"titre";
inline constexpr QStringView cle_annee_saisie = u"annee_saisie";
inline constexpr QStringView cle_limite_x = u"limite_x";
inline constexpr QStringView cle_limite_y = u"limite_y";
inline constexpr QStringView cle_divide = u"divide";
inline constexpr QStringView cle_maxix = u"maxix"; // half the general map's width, pixels
inline constexpr QStringView cle_maxiy = u"maxiy"; // half its height

// Written when absent.
inline constexpr QStringView section_libelles = u"LIBELLES";
inline constexpr std::array<cle_defaut, 6> cles_libelles{{
    {u"NOM COMMUNAUTE", u"COMMUNAUTE"},
    {u"Réseau (1+2+3+4 Catégories)", u"Réseau (VC+CR)"},
    {u"Catégorie 1", u"1 ère Catégorie"},
    {u"Catégorie 2", u"2 ème Catégorie"},
    {u"Catégorie 3", u"3 ème Catégorie"},
    {u"Catégorie 4", u"4 ème Catégorie"}}};

inline constexpr QStringView section_communes = u"COMMUNES";       // "1".."70" = name,code
inline constexpr int nombre_max_communes = 70;
inline constexpr QStringView section_entreprises = u"ENTREPRISES"; // "1".."40" = name,code
inline constexpr int nombre_max_entreprises = 40;

// "0".."41" and the same numbers followed by suffixe_epaisseur.
inline constexpr QStringView section_couleurs = u"COULEURS";
inline constexpr QStringView section_couleurs_7a8 = u"COULEURS_7A8";
inline constexpr QStringView section_couleurs_7a10 = u"COULEURS_7A10";
inline constexpr QStringView section_couleurs_7a13 = u"COULEURS_7A13";
inline constexpr QStringView suffixe_epaisseur = u" Epaisseur";

inline constexpr QStringView section_caracteristiques = u"CARACTERISTIQUES";
inline constexpr QStringView cle_dependances = u"Dependances";
inline constexpr QStringView section_ligne_libre = u"LIGNE LIBRE";
inline constexpr QStringView cle_ligne_libre = u"ligne_libre";
inline constexpr QStringView section_ligne_libre_dependances = u"LIGNE LIBRE DEPENDANCES";
inline constexpr QStringView cle_ligne_libre_dependances = u"ligne_libre_dependances";
inline constexpr QStringView section_boutons = u"BOUTONS";
inline constexpr QStringView section_concatenation = u"CONCATENATION";
inline constexpr QStringView cle_accord = u"Accord";
inline constexpr QStringView section_couches_1 = u"Couches 1";
inline constexpr QStringView section_couches_2 = u"Couches 2";

// Dressing fonts: fonte (default Arial 10 black) and coeff_fonte (default "1").
inline constexpr std::array<QStringView, 4> sections_habillage{
    u"habillage communes", u"habillage lieux_dits", u"habillage voies", u"habillage symboles"};
inline constexpr QStringView cle_fonte = u"fonte";
inline constexpr QStringView cle_coeff_fonte = u"coeff_fonte";
inline constexpr QStringView coeff_fonte_defaut = u"1";

inline constexpr QStringView section_apercu = u"APERCU";
inline constexpr std::array<QStringView, 9> cles_apercu{
    u"orientation", u"carte", u"carte_zoom", u"dde", u"rose_des_vents", u"departement",
    u"logo", u"statistiques", u"Echelle"};

inline constexpr QStringView section_etiquette = u"ETIQUETTE";
inline constexpr QStringView cle_taille = u"Taille";
inline constexpr QStringView taille_defaut = u"1";
inline constexpr QStringView prefixe_euros_etiquettes = u"euros h_ETIQU"; // + the label set

inline constexpr QStringView section_budgets = u"BUDGETS"; // "1".."16"
inline constexpr QStringView cle_euros = u"Euros";

// The network number is appended when above 0.
inline constexpr std::array<QStringView, 4> sections_tables_prix{
    u"TABLE DERASEMENT", u"TABLE FOSSES", u"TABLE STRUCTURE", u"TABLE SURFACE"};

// Absent or any other value than "LAMBERT 72" (first comma field): Lambert II étendu.
inline constexpr QStringView section_geodesie = u"GEODESIE";
inline constexpr QStringView cle_systeme = u"SYSTEME";
inline constexpr QStringView systeme_lambert_72 = u"LAMBERT 72";

} // namespace cles_ini
