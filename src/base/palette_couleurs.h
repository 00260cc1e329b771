#pragma once
// The one palette of 28 colours through which every map, legend, chart, listing and printed
// page is coloured; the class colour and pen width of each legend row; the view kinds that
// tell the shared windows what they are showing.
//
// The palette is never edited for good: a query pass recolours palette_couleurs, and
// restaure_palette() puts back the copy taken when the base was opened.

#include <QColor>
#include <array>
#include <cstdint>

// Number of palette colours; indices run 0..27.
inline constexpr int nombre_couleurs_palette = 28;

// Two indices keep their role in every view.
inline constexpr int index_hors_requete = 13;       // silver: outside the current query
inline constexpr int index_retenu_sans_classe = 14; // grey: kept by the filters, in no class

using palette = std::array<QColor, nombre_couleurs_palette>;

// The palette's values as the settings and the older files give them: $00BBGGRR.
inline constexpr std::array<std::uint32_t, nombre_couleurs_palette> valeurs_palette_windows{
    0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFFFFFF, 0x80FFFF, 0xFF8000, 0x80FF80, 0x804000, 0x8080FF,
    0x8000FF, 0x4080FF, 0xFF0080, 0x408080, 0xC08080, 0xC080FF, 0x400080};

// A colour written $00BBGGRR (red in the low byte); the top byte is ignored.
QColor couleur_windows(std::uint32_t valeur);

// The 28 colours, in index order.
const palette &palette_initiale();

// true for an index that names a palette colour. Every index read from a file is checked
// with it before it is used.
constexpr bool index_palette_valide(long long index)
{
    return index >= 0 && index < nombre_couleurs_palette;
}

// The class colours of the legends: for each of the 42 legend rows, 13 palette indices then
// (in a second block) 13 pen widths in pixels; slot s of a row is class s + 1.
inline constexpr int nombre_lignes_legende = 42;
inline constexpr int nombre_classes_legende = 13;

struct table_couleurs_epaisseurs
{
    std::array<std::array<std::uint8_t, nombre_classes_legende>, nombre_lignes_legende> couleurs{};
    std::array<std::array<std::uint8_t, nombre_classes_legende>, nombre_lignes_legende> epaisseurs{};

    bool operator==(const table_couleurs_epaisseurs &) const = default;
};
static_assert(sizeof(table_couleurs_epaisseurs) == 2 * 42 * 13);

// Legend rows with a role of their own (rows 0..22 are the characteristics of an
// all-classes query, 23..31 are unused).
namespace ligne_legende {
inline constexpr int une_classe = 32;
inline constexpr int criteres_multiples = 33;
inline constexpr int budget_par_annee = 34;
inline constexpr int budget_par_categorie = 35;
inline constexpr int anomalies = 36;
inline constexpr int feuille_route = 37;
inline constexpr int estimation_accotements = 38;
inline constexpr int estimation_fosses = 39;
inline constexpr int estimation_structure = 40;
inline constexpr int estimation_surface = 41;
} // namespace ligne_legende

// What a base without colour settings gets: slot s of every row takes index s + 1, except
// that the single-colour views (rows 32, 33, 36, 37) start in red (4); every width is 2.
const table_couleurs_epaisseurs &table_couleurs_defaut();

// Values of u_cotyva::type_requete: what the legend, the colours dialog, the chart, the print
// preview, the listing and the web map page are showing.
namespace type_vue {
inline constexpr std::int32_t aucune = -1;
inline constexpr std::int32_t toutes_classes = 0;
inline constexpr std::int32_t une_classe = 1;
inline constexpr std::int32_t criteres_multiples = 2;
inline constexpr std::int32_t estimation = 3;
inline constexpr std::int32_t anomalies = 4;
inline constexpr std::int32_t feuille_route = 5;
inline constexpr std::int32_t copie_fenetre = 6;
inline constexpr std::int32_t apercu_feuille = 7;
inline constexpr std::int32_t etiquettes_travaux = 8;
inline constexpr std::int32_t budget_six_ans = 9;
inline constexpr std::int32_t budget_un_an = 10;
} // namespace type_vue
