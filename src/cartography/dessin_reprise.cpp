/*
 * Paints the map background with its section lines, then a GPS trace over it, turning map
 * coordinates into pixels through the view it is given. dessine_couches_carto erases its frame, so
 * it has to run before the two trace functions, which draw over what is already there and set no
 * clip themselves. Nothing is kept between calls: pens and widths are worked out again from the
 * view's scale each time.
 */
#include "cartography/dessin_reprise.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Colours of the four layers, in layer-kind order.
const QColor couleurs_couches[] = {QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0x00),
                                   QColor(0xD0, 0xFF, 0xFF), QColor(0x80, 0x80, 0x00)};

QPen plume(const QColor &couleur, int largeur)
{
    QPen p(couleur, largeur);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

template <class Noeud>
void dessine_segments(QPainter &peintre, const QRect &cadre, const vue_reprise &vue,
                      const contenu_carte_reprise &contenu, std::span<const Noeud> noeuds,
                      std::vector<QLine> &lignes)
{
    // Emptied but not freed, so one vector serves all the layers. The lines stay in it after the
    // call, and the section drawing relies on that.
    lignes.clear();
    for (const Noeud &s : noeuds) {
        const QPoint a = vue.ecran_carte(s.x1, s.y1, contenu.limite_x, contenu.limite_y);
        const QPoint b = vue.ecran_carte(s.x2, s.y2, contenu.limite_x, contenu.limite_y);
        if (cadre.contains(a) || cadre.contains(b))
            lignes.emplace_back(a, b);
    }
    peintre.drawLines(lignes.data(), int(lignes.size()));
}

// Width in pixels of a line that should keep its size on the ground. With mini 5 and 8.0, a scale
// of 1 m per pixel gives 8, and 4 m per pixel gives 2, raised to 5.
int largeur_echelle(int mini, double pixels_metre_fois, double m)
{
    return std::max(mini, int(std::nearbyint(pixels_metre_fois / m)));
}

} // namespace

void dessine_couches_carto(QPainter &peintre, const QRect &cadre, const vue_reprise &vue,
                           const contenu_carte_reprise &contenu)
{
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.fillRect(cadre, Qt::white);
    peintre.save();
    peintre.setClipRect(cadre);
    std::vector<QLine> lignes;
    if (contenu.couches)
        for (int k = 0; k < nombre_couches_ign; ++k) {
            if (k == 1 && !contenu.routes_ign)
                continue;
            peintre.setPen(QPen(couleurs_couches[k], 1));
            dessine_segments<maillon_couche>(peintre, cadre, vue, contenu, (*contenu.couches)[std::size_t(k)],
                                             lignes);
        }
    if (contenu.sections) {
        const double m = vue.metres_par_pixel;
        peintre.setPen(plume(Qt::black, largeur_echelle(5, 8.0, m)));
        dessine_segments<maillon_section>(peintre, cadre, vue, contenu, contenu.sections->noeuds, lignes);
        // Second pass over the same lines, narrower, which leaves a black edge on both sides.
        // Drawing all the yellow after all the black keeps junctions open.
        peintre.setPen(plume(jaune_sections, largeur_echelle(3, 4.0, m)));
        peintre.drawLines(lignes.data(), int(lignes.size()));
    }
    peintre.restore();
}

void dessine_couche_gps(QPainter &peintre, const vue_reprise &vue, std::span<const enreg_point_gps> points,
                        mode_reprise mode)
{
    if (points.empty())
        return;
    peintre.setRenderHint(QPainter::Antialiasing, false);
    std::vector<QPoint> ecran;
    ecran.reserve(points.size());
    for (const enreg_point_gps &p : points)
        ecran.push_back(vue.ecran(p.x, p.y));
    const int largeur = largeur_echelle(3, 5.0, vue.metres_par_pixel);
    peintre.setPen(plume(Qt::red, largeur));
    peintre.drawPolyline(ecran.data(), int(ecran.size()));
    if (mode != mode_reprise::feuille_stockee)
        return;
    peintre.setPen(plume(Qt::white, largeur > 2 ? largeur - 1 : largeur));
    const std::size_t n = points.size();
    const float dernier = points.back().pk_metres;
    std::vector<QPoint> points_blancs{ecran.front(), ecran.back()};
    // An inner point is compared with the point just before it and with the last one. Odometer
    // values 0, 10, 15, 30 give a dot at 10 but none at 15, only 5 m further on.
    if (n >= 3)
        for (std::size_t k = 1; k + 1 < n; ++k)
            if (points[k].pk_metres - points[k - 1].pk_metres >= 9.0f && dernier - points[k].pk_metres >= 9.0f)
                points_blancs.push_back(ecran[k]);
    peintre.drawPoints(points_blancs.data(), int(points_blancs.size()));
}

void marque_points_lisses(QPainter &peintre, const vue_reprise &vue, std::span<const enreg_point_gps> points)
{
    peintre.setPen(plume(Qt::red, 4));
    for (const enreg_point_gps &p : points)
        peintre.drawPoint(vue.ecran(p.x, p.y));
}
