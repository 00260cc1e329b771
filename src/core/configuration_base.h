#pragma once
// Loading a base's configur.ini: the map frame, the class colours and pen widths of the
// legends, the 23 characteristics with their names and value labels, the communes and
// firms, the entry tablet's rows and buttons and the layer flags of the two maps.
//
// The whole file is read into a new configuration_base first; only a complete one is made
// current (rend_courante). A value that cannot be used (a colour index that is not a number
// or lies outside the palette, a width that is not a number) gives that key its default and
// a warning naming the key; the rest of the file still loads.
//
// Not read here: the dressing fonts, the print layout, the price tables, the budgets and
// the coordinate system, which their own windows read when they need them.

#include "base/disposition_tablette.h"
#include "base/palette_couleurs.h"
#include "core/dossier_base.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

class fichier_ini;

inline constexpr int nombre_caracteristiques_base = 23;
inline constexpr int nombre_libelles_caracteristique = 10;
inline constexpr qsizetype longueur_nom_caracteristique = 26;
inline constexpr qsizetype longueur_libelle = 18;

// A commune of the base: its name and the 3-digit commune part of its INSEE number, kept as
// the Windows-1252 bytes that road codes are compared with.
struct enreg_commune
{
    QString nom;     // at most 25 characters
    QByteArray code; // at most 3 bytes

    bool operator==(const enreg_commune &) const = default;
};
inline constexpr qsizetype longueur_nom_commune = 25;
inline constexpr qsizetype longueur_code_commune = 3;
inline constexpr int nombre_max_communes = 70;

struct enreg_entreprise
{
    QString nom;     // at most 10 characters
    QByteArray code; // at most 2 bytes, as stored in the section records

    bool operator==(const enreg_entreprise &) const = default;
};
inline constexpr qsizetype longueur_nom_entreprise = 10;
inline constexpr qsizetype longueur_code_entreprise = 2;
inline constexpr int nombre_max_entreprises = 40;

using noms_caracteristiques_base = std::array<QString, nombre_caracteristiques_base>;
using libelles_caracteristique = std::array<QString, nombre_libelles_caracteristique>;
using libelles_caracteristiques_base =
    std::array<libelles_caracteristique, nombre_caracteristiques_base>;

// Layer flags of one map, in this order.
namespace couche {
enum : int { routes_ign, hydro_ign, libre_ign, textes_communes, textes_voies, textes_lieux,
             symboles, nombre };
} // namespace couche
using drapeaux_couches = std::array<bool, couche::nombre>;

// The layer dialog's check boxes, in its order, each with the flag it drives; their names
// are the keys of [Couches 1] and [Couches 2].
struct case_couche
{
    QStringView nom;
    QStringView libelle;
    int drapeau;
};
inline constexpr std::array<case_couche, couche::nombre> cases_couches{{
    {u"CheckBox_routes_ign", u"Routes IGN", couche::routes_ign},
    {u"CheckBox_hydro_ign", u"Hydraulique IGN", couche::hydro_ign},
    {u"CheckBox_libre_ign", u"Libre IGN", couche::libre_ign},
    {u"CheckBox_texte_communes", u"Texte Communes", couche::textes_communes},
    {u"CheckBox_texte_lieux", u"Texte lieux-dits", couche::textes_lieux},
    {u"CheckBox_texte_voies", u"Texte Voies", couche::textes_voies},
    {u"CheckBox_texte_symboles", u"Texte Symboles", couche::symboles},
}};

// The communes-table warning, shown and then the opening goes on.
inline const QString message_pas_de_communes = QStringLiteral(
    "Pas de table de communes,toute requête sera nulle !!! Utilisez CARVODEX.EXE pour la créer");

// Warning for a value of configur.ini that was replaced by its default.
QString message_valeur_par_defaut(QStringView section, QStringView cle);

// Everything that opening a base reads from its configur.ini.
struct configuration_base
{
    QString titre;        // first comma field of [<title>] titre
    QString annee_saisie; // four characters
    // The map frame; none when configur.ini gives no usable one (the opening refuses it).
    std::optional<cadre_carte> cadre;

    table_couleurs_epaisseurs couleurs_epaisseurs = table_couleurs_defaut();

    noms_caracteristiques_base noms;
    libelles_caracteristiques_base libelles;
    libelles_caracteristique libelles_roulement;
    libelles_caracteristique libelles_structure;

    std::array<enreg_commune, nombre_max_communes> communes;
    std::int32_t nombre_communes = 0;
    std::array<enreg_entreprise, nombre_max_entreprises> entreprises;
    std::int32_t nombre_entreprises = 0;
    // [LIBELLES] "NOM COMMUNAUTE" and "Réseau (1+2+3+4 Catégories)", defaults when absent.
    QString nom_communaute;
    QString libelle_reseau_communal;

    std::int32_t annee_reference = 0;
    float largeur_reference = 0.0f;
    std::int32_t premiere_entreprise = 0;
    std::int32_t premiere_classe_1 = 0;
    std::int32_t premiere_classe_4 = 0;

    configuration_tablette tablette = configuration_tablette_initiale();

    drapeaux_couches couches_plan_general{};
    drapeaux_couches couches_plan_zoom{};
};

struct chargement_configuration
{
    configuration_base configuration;
    // Warnings to show, in the order they arose: values replaced by their defaults, then
    // the missing communes table.
    QStringList avertissements;
    // The [LIBELLES] defaults could not be written back (the message names the file); the
    // configuration itself is complete.
    std::optional<QString> erreur_ecriture;
};

// Reads the configuration of the base registered as `titre` from `chemin_configur` (a missing
// file reads as all-absent), then writes the [LIBELLES] keys that are absent with their
// defaults. `couches_plan_general`: the general map's flags as they stand, which a box
// missing from [Couches 1] keeps. Changes no program-wide variable.
[[nodiscard]] chargement_configuration charge_configuration_base(
    const QString &chemin_configur, QStringView titre, const drapeaux_couches &couches_plan_general);

// The steps of the loading, for Carvodex and the tests; each changes only `configuration`
// and adds its warnings to `avertissements`.
void lit_couleurs(const fichier_ini &configur, configuration_base &configuration,
                  QStringList &avertissements);
// Labels, names, communes and firms, then the age, width and firm labels from
// configuration.annee_saisie. Returns the missing-communes warning.
[[nodiscard]] std::optional<QString> lit_tables(const fichier_ini &configur,
                                                configuration_base &configuration);
// [CARACTERISTIQUES] with the free rows' captions, then [BOUTONS], then the labels of the
// hidden rows cleared and the characteristics left without labels made unused.
void obtenir_config_lignes(const fichier_ini &configur, configuration_base &configuration);
void obtenir_config_boutons(const fichier_ini &configur, configuration_base &configuration);
void efface_lignes_masquees(configuration_base &configuration);
void lit_couches(const fichier_ini &configur, configuration_base &configuration,
                 const drapeaux_couches &couches_plan_general, QStringList &avertissements);

// Writes the [LIBELLES] keys that are absent (or empty) with their defaults: when `configur`
// (as read) lacks one, into the file as it stands under the base's lock. The error message
// when configur.ini cannot be written.
[[nodiscard]] std::optional<QString> complete_libelles(const fichier_ini &configur);

// Makes a loaded configuration the program's: the map frame (only when there is one), the
// year, the class colours, the characteristics, communes, firms, class bounds, the tablet
// configuration and the layer flags; and takes the palette's copy.
void rend_courante(const configuration_base &configuration);

// Value-label builders on explicit tables; the methods of t_fonctions_procedures apply them
// to the program-wide ones. A characteristic with an empty name is unused and left alone
// (except the widths, always built).
void construit_libelles_roulement(const noms_caracteristiques_base &noms,
                                  libelles_caracteristiques_base &libelles,
                                  const libelles_caracteristique &roulement, int premiere_classe);
void construit_libelles_structure(const noms_caracteristiques_base &noms,
                                  libelles_caracteristiques_base &libelles,
                                  const libelles_caracteristique &structure, int premiere_classe);
void construit_libelles_entreprises(const noms_caracteristiques_base &noms,
                                    libelles_caracteristiques_base &libelles,
                                    const std::array<enreg_entreprise, nombre_max_entreprises> &entreprises,
                                    int nombre_entreprises, int premiere_entreprise);
void construit_libelles_ages(const noms_caracteristiques_base &noms,
                             libelles_caracteristiques_base &libelles, int annee_reference);
void construit_libelles_largeurs(libelles_caracteristiques_base &libelles, float largeur_reference);
