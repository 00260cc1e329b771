#pragma once
// What the legend window shows after a query, a road-sheet pick or a works proposal: its
// title and labels, one fixed-width line per class with its total, the totals line, and the
// colour of each line; and what its colours dialog lists, edits and saves.
//
// Everything here is computed from explicit inputs, so that the window, the printing engine
// and the tests share one text. Numbers are never cut to fit their column: a value longer
// than its column pushes the line wider.

#include "base/palette_couleurs.h"
#include "core/configuration_base.h"
#include "queries/tables_prix.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Fixed-width text: `texte` completed with blanks up to `n` characters (on the right for
// a_gauche, on the left otherwise), then cut to its first `n` characters.
QString cadre_texte(const QString &texte, int n, bool a_gauche);
// The same for a number: blanks on its left up to `n` characters, never cut.
QString cadre_nombre(const QString &texte, int n);

// The texts of the criteria dialog that ran the query.
struct filtres_legende
{
    QString reseau;
    QString commune;
    QString voie; // the road list's text; "Tri." replaces it under a sheet selection
};

// Everything a legend is built from.
struct entree_legende
{
    std::int32_t type_requete = -1;
    std::int32_t unite = 1; // 1 km, 2 m²
    QString annee;

    // Kinds 0, 1: the characteristic, its name and the simple dialog's class labels.
    std::int32_t caracteristique = 0;
    QString nom_caracteristique;
    QStringList classes;
    // Kind 1: the one-class text set by the query. Kind 5: the sheet's class text.
    QString texte_classe_unique;
    filtres_legende filtres;

    // Kind 1: the communes of the base.
    std::array<enreg_commune, nombre_max_communes> communes{};
    std::int32_t nombre_communes = 0;

    // Kind 2: the multiple dialog's summary lines.
    QStringList resume_multiple;

    // Kind 3: the task (1..6, or 7) and what the estimation dialog shows; the value labels of
    // the characteristics give the state columns of its grids. An all-tasks estimation's
    // per-task sums.
    std::int32_t tache = 1;
    t_tables_prix_estimation tables;
    libelles_caracteristiques_base libelles{};
    t_totaux_taches totaux_taches{};

    // Kind 5: the picked section's network digit (0..9), the road code and the commune index.
    std::int32_t reseau_feuille = 0;
    QString voie_feuille;
    std::int32_t commune_feuille = 0;

    // Kinds 9, 10: "TOUT" or "Tri.".
    bool selection_voies = false;

    std::array<double, 144> totaux{};
    double total_general = 0.0;
};

// What the window makes of it. A label that is nullopt keeps what it shows (kinds 6, 7 and
// 8 change only the year, the lines and the totals line).
struct contenu_legende
{
    std::optional<QString> titre;
    std::optional<QString> classe_unique;
    std::optional<QString> reseau;
    std::optional<QString> maitre_ouvrage;
    std::optional<QString> voie;
    QString annee;
    QStringList lignes;
    QString totaux; // the whole text of the totals line
    std::optional<int> largeur; // window width, pixels
    // Kind 3 computes its own grand total (euros / 1000); the others leave the query's.
    double total_general = 0.0;
};

[[nodiscard]] contenu_legende complete_legende(const entree_legende &e);

// Colour of line `i` (from 0) of a legend of kind `type`, through `palette`: the class
// colour of its slot, black for an estimation's header and for an index outside the
// palette, red for every line of an all-tasks estimation. `tache` matters for kind 3,
// `caracteristique` for kind 0.
QColor couleur_ligne_legende(const table_couleurs_epaisseurs &couleurs, const palette &palette,
                             std::int32_t type, std::int32_t caracteristique, std::int32_t tache,
                             int i);

// Geometry of the legend for `lignes` lines on a screen `hauteur_ecran` pixels high in a
// window `largeur` pixels wide.
inline constexpr int hauteur_ligne_legende = 16;
inline constexpr int marge_legende = 106;
struct disposition_legende
{
    bool defilement = false; // the list scrolls
    int hauteur_liste = 0;
    int largeur_liste = 0;
    int haut_totaux = 0;
    int largeur_totaux = 0;
    int hauteur_fenetre = 0;
};
disposition_legende dispose_legende(int lignes, int hauteur_ecran, int largeur);

// Where the legend's frame goes so that it lies over none of `a_eviter` (the buttons of the
// program's other windows, screen coordinates) and inside `ecran`: at `voulu` when that is
// free; else the free place of its size nearest to `voulu`, past the buttons sideways or up
// and down; else, when no place of its height is free, the free one that keeps the most of
// its height, at least `hauteur_min` pixels or its own height when less (its list then
// scrolls). nullopt when none is.
std::optional<QRect> place_legende(const QRect &voulu, const QRect &ecran, const std::vector<QRect> &a_eviter,
                                   int hauteur_min);

// ---- colours dialog ---------------------------------------------------------------------

// The legend row the colours dialog edits for a view; nullopt for the kinds it does not
// edit by row (6, 7, 8, none).
std::optional<int> ligne_couleurs_editee(std::int32_t type, std::int32_t caracteristique,
                                         std::int32_t tache);
// The class list of the colours dialog. `lignes_legende`: the legend's lines as shown;
// `libelle_classe_unique`: kind 1's chosen class; `libelles_reseau`: value labels of
// characteristic 0.
QStringList classes_dialogue_couleurs(std::int32_t type, const QStringList &classes_simples,
                                      const QString &libelle_classe_unique,
                                      const QStringList &lignes_legende,
                                      const libelles_caracteristique &libelles_reseau);

// Writes row `ligne` of `table` into the configur.ini at `chemin`: [COULEURS] and, for the
// rows with more classes, [COULEURS_7A8] (rows 1 and 4), [COULEURS_7A10] (16..19) and
// [COULEURS_7A13] (40, 41), each with its " Epaisseur" key. The message naming the file
// when it cannot be written (it is then unchanged).
[[nodiscard]] std::optional<QString> enregistre_couleurs_ligne(const QString &chemin,
                                                               const table_couleurs_epaisseurs &table,
                                                               int ligne);
