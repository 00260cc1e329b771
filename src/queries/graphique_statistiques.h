#pragma once
// What the statistics window shows after a query of kind 0, 1, 2 or 4: the chart of the
// query's totals and, beside it, the legend's lines (with the communes' totals in a second
// column for a one-class query), the font colour of each line, the totals line and the
// places of the legend panel and of the chart's margin for that kind.

#include "base/palette_couleurs.h"
#include "queries/graphique_barres.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The legend window's texts after complete_legende, as the chart takes them over.
struct texte_legende
{
    QString titre;           // the view's title
    QString annee;
    QString maitre_ouvrage;  // commune
    QString reseau;
    QString voie;
    QString classe_unique;   // the extra title line (one-class query)
    QStringList lignes;
};

struct contenu_statistiques
{
    graphique_barres graphique;
    QStringList lignes_gauche;
    std::vector<QColor> couleurs_lignes; // font colour of each left line
    QStringList lignes_droite;           // one-class query only; empty otherwise
    QString total;                       // "TOTAL:" ...
    int gauche_total = 392;              // left of the totals label
    int largeur_gauche = 220;            // remembered widths of the two lists
    int largeur_droite = 0;
    // Where the legend panel goes, and the chart's right margin, when the kind has changed.
    int gauche_panneau = 410;
    // A one-class query's chart sets the query's grand total to every retained section's.
    std::optional<double> nouveau_total_general;
};

// The statistics of kind `type` (0, 1, 2 or 4) from the query's totals; `unite` 1 km, 2 m²;
// `k` the characteristic of kinds 0 and 1.
contenu_statistiques complete_graphique(std::int32_t type, const std::array<double, 144> &totaux,
                                        double total_general, std::int32_t unite, std::int32_t k,
                                        const texte_legende &legende,
                                        const table_couleurs_epaisseurs &couleurs, const palette &teintes);

// Where a legend panel at `panneau` is put back when it was dropped partly outside a window
// of `fenetre` size: left at least 0 and top at least `haut` (below the window's buttons),
// its right edge 8 pixels and its bottom 27 pixels inside when they passed the window's
// edges; a panel too high for that keeps its top at `haut`.
QPoint ramene_dedans(const QRect &panneau, const QSize &fenetre, int haut = 0);
