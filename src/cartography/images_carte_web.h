#pragma once
// The title and legend pictures of the web map page, drawn from what the legend of the
// current view holds (its texts, its lines, the query's totals and the class colours), never
// grabbed from the window.

#include "queries/graphique_statistiques.h"
#include "base/palette_couleurs.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace carte_web {

// Height of a line of the legend picture, and of its totals band beyond the lines.
inline constexpr int hauteur_ligne_image = 17;
inline constexpr int bande_totaux_image = 22;

struct legende_vue
{
    texte_legende textes;  // title, labels and lines as the legend shows them
    QString totaux;        // the totals line
    int largeur_liste = 0; // width of the legend's list, pixels
    QFont police;          // the list's font
    std::int32_t type = -1;
    std::int32_t caracteristique = 0;
    std::int32_t tache = 0;
    std::array<double, 144> totaux_requete{};
    double total_general = 0.0;
    table_couleurs_epaisseurs couleurs{};
    palette teintes{};
};

// "(" + the share of `valeur` in `total` in percent, 2 decimals with thousands separated,
// + "%)"; a total of 0 gives 0 %.
QString texte_part(double valeur, double total);

// One line per legend line in its class colour (with its share for an all-classes query),
// then the totals band.
QImage image_legende(const legende_vue &v);
// 300 pixels wide, 80 high (70 without the one-class line): the view's title and labels.
QImage image_titre(const legende_vue &v);

// The picture as PNG bytes; empty when it cannot be encoded.
QByteArray octets_png(const QImage &image);

} // namespace carte_web
