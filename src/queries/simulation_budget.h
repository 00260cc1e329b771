#pragma once
// The budget simulation: the pavement of one commune (or of all) measured per network
// category 1..4, and a yearly maintenance estimate per category from a ratio per square
// metre and a works frequency, for the wearing course ("roulement") and the reprofiling
// ("reprofilage"). The ratios and frequencies are kept in the base's configur.ini [BUDGETS].

#include "core/listes_carte.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

inline constexpr int nombre_categories_budget = 4;
inline constexpr int nombre_champs_budget = 16;

// Texts of the 16 fields by Tag (1..16 at [Tag - 1]): ratios of the wearing course (1..4),
// ratios of the reprofiling (5..8), then the two frequencies of each category in turn
// (9, 10 for category 1, ..., 15, 16 for category 4).
using textes_budget = std::array<QString, nombre_champs_budget>;
const textes_budget &textes_budget_defaut();

// Tags of the fields of category c (1..4).
constexpr int tag_ratio_roulement(int c) { return c; }
constexpr int tag_ratio_reprofilage(int c) { return 4 + c; }
constexpr int tag_frequence_roulement(int c) { return 7 + 2 * c; }
constexpr int tag_frequence_reprofilage(int c) { return 8 + 2 * c; }

// The fields as [BUDGETS] of the configur.ini at `chemin` leaves them, starting from
// `textes`: a non-empty key replaces its field; without the "Euros" marker the ratios
// (keys 1..8) are francs and are shown in euros, two decimals, grouped by thousands. A
// stored franc ratio that is not a number is shown as it stands.
textes_budget lit_budgets(const QString &chemin, const textes_budget &textes);
// Keys 1..16 with the texts, then "Euros" = "Oui". The message naming the file when it
// cannot be written (it is then unchanged).
[[nodiscard]] std::optional<QString> enregistre_budgets(const QString &chemin, const textes_budget &textes);

// A ratio or frequency as the estimates read it: a ratio is a number as a whole with "."
// as decimal separator, a frequency a whole number; nullopt otherwise.
std::optional<double> lit_ratio(const QString &texte);
std::optional<qint64> lit_frequence(const QString &texte);

// Pavement per category c at [c - 1]: m² and km.
struct metre_budget
{
    std::array<double, nombre_categories_budget> surfaces{};
    std::array<double, nombre_categories_budget> longueurs{};
};

// Measures the year's sections.dat of `dossier_annee` (ending with "/") in step with
// `liste` (one node per record, file order): sections whose commune code lies strictly
// between the bounds and whose network class is '1'..'4'. The message when the file cannot
// be read or does not hold as many records as the list.
[[nodiscard]] std::optional<QString> mesure_budget(const QString &dossier_annee, const t_liste_sections &liste,
                                                   const QByteArray &commune_basse,
                                                   const QByteArray &commune_haute, metre_budget &metre);

// The text of an estimate box computed from its ratio and frequency over `surface` m²:
// ratio / frequency x surface, whole, without grouping; "0" when either text does not read
// or the frequency is 0.
QString texte_estimation(const QString &ratio, const QString &frequence, double surface);
// The number an estimate box holds; 0 when its text is not a number.
double valeur_estimation(const QString &texte);

// The totals shown under the table.
QString texte_total_longueur(const metre_budget &metre);
QString texte_total_surface(const metre_budget &metre);
QString texte_total_budgets(const std::array<double, nombre_categories_budget> &budgets);
