#pragma once
// The pavement-state synthesis: the surveyed network of one commune (or all) and one road (or
// all) summed by network category 1..4 and by the pair (surface state, structure state), each
// 1..4; the sections whose surface or structure state is not recorded ('0') counted apart as
// incomplete and, on request, listed in the year's carvolan.csv for the spreadsheet. Also
// what the dialog draws of it: the value shown in each cell per view, the 3-D block of each
// cell and the texts.

#include "core/listes_carte.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

inline const QString nom_fichier_synthese = QStringLiteral("carvolan.csv");
inline const QByteArray entete_synthese = "Maitre Ouvrage;voie;km debut;km fin;etat surface;etat structure";

// What the cells show: type_vue of the dialog.
namespace vue_synthese {
inline constexpr std::int32_t pourcent_km = 1;    // % of the category's km
inline constexpr std::int32_t pourcent_m2 = 2;    // % of the category's m²
inline constexpr std::int32_t km = 3;             // km over every category
inline constexpr std::int32_t m2 = 4;             // m² over every category
} // namespace vue_synthese

// Points of a cell's block: the front rectangle (0..4), the same moved up and right by the
// depth (5..9), the left face (10..14) and the bottom face (15..19), each closed.
inline constexpr int points_bloc = 20;

struct cellule_synthese
{
    std::array<QPoint, points_bloc> contour{};
    double surface = 0.0;  // thousands of m²
    double longueur = 0.0; // km
    double valeur = 0.0;   // what the view shows
    bool affiche = false;  // valeur > 0
};

// [category - 1][surface state - 1][structure state - 1].
using matrice_synthese_t = std::array<std::array<std::array<cellule_synthese, 4>, 4>, 4>;

struct filtre_synthese
{
    std::int32_t commune = 0;  // 0: every commune; j: commune j of table_communes
    bool toutes_voies = true;  // otherwise `voie` alone
    QByteArray voie;           // road code compared as raw bytes
};

struct resultat_synthese
{
    matrice_synthese_t matrice{};
    double longueur_incomplete = 0.0; // km
};

// Sums the sections of `dossier_annee`/sections.dat (the folder ending with "/") into the
// matrix, their surfaces taken from `liste` (one node per record, file order). nullopt when
// it read the whole file (a missing file holds no section); otherwise the message, and
// `resultat` untouched.
[[nodiscard]] std::optional<QString> REQUETE_SYNTHESE(const filtre_synthese &filtre,
                                                      const QString &dossier_annee,
                                                      const t_liste_sections &liste,
                                                      resultat_synthese &resultat);

// The whole text of carvolan.csv for the incomplete sections the filter retains: the header,
// then for each such record a line when its surface state is below '1' and one when its
// structure state is, Windows-1252, CR LF. Fields that hold ";", quotes or line breaks are
// quoted, and a field that a spreadsheet would take for a formula is kept as text.
[[nodiscard]] std::optional<QString> texte_incomplets(const filtre_synthese &filtre,
                                                      const QString &dossier_annee, QByteArray &texte);
// texte_incomplets() written into `dossier_annee`/carvolan.csv in one go; on failure the
// file is unchanged and the message names it.
[[nodiscard]] std::optional<QString> ecrit_incomplets(const filtre_synthese &filtre,
                                                      const QString &dossier_annee);

// One CSV field as carvolan.csv writes it.
QByteArray champ_csv(QByteArrayView champ);
// A PK (km) right-aligned in 8 characters with 3 decimals: 1.25 -> "   1.250".
QByteArray texte_pk_synthese(double km);

// The question after a computation that met incomplete sections (km).
QString message_incomplets(double longueur_km);

// Fills valeur of each cell for the view and returns the largest one (0 when none): views 1
// and 2 as percentages of the category's total (0 in a category whose total is 0), view 3 in
// km, view 4 in m².
double calcule_valeurs(matrice_synthese_t &matrice, std::int32_t type_vue);
// Grand total of the view, km (views 1, 3) or thousands of m² (2, 4).
double total_synthese(const matrice_synthese_t &matrice, std::int32_t type_vue);

// The block of a cell whose grid cell is `cellule`: the front rectangle inside it, moved by
// the value times facteur_profondeur (17 / the largest value) rounded.
std::array<QPoint, points_bloc> contour_bloc(const QRect &cellule, double valeur, double facteur_profondeur);
// Red component (0..255) of a block: the value times facteur_teinte (255 / the largest
// value), rounded.
int teinte_bloc(double valeur, double facteur_teinte);

// The text written on a block: percentages with no decimals, one below 10, then "%"; km and
// m² with no decimals from 100 on, one from 10, two below 10.
QString texte_valeur_synthese(double valeur, std::int32_t type_vue);
// The caption: "Synthèse générale : ", the view's title and its grand total.
QString titre_synthese(std::int32_t type_vue, double total);
