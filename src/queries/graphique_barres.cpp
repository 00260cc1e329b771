/*
 * Draws a chart in one pass: maximum_axe fixes the scale, zone_barres the rectangle left for the
 * bars, and both feed the conversion from value to pixel row that graduations and bars share. The
 * order of drawing matters, since later strokes cover earlier ones: background, title,
 * graduations, bars, the two axes, then the legend. Series may be shorter than one another or lack
 * colours; the gaps are filled with 0 and grey.
 */
#include "queries/graphique_barres.h"

#include "platform/nombres.h"
#include "platform/police_ajustee.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int taille_texte = 11;  // pixels
constexpr int taille_titre = 13;
constexpr int haut_titre = 22;    // band of the title
constexpr int bas_numeros = 18;   // band of the bar numbers
constexpr int largeur_axe = 58;   // band of the axis texts
constexpr int marge = 6;

QFont fonte(int pixels, bool gras = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(gras);
    return f;
}

// A step of 1, 2 or 5 times a power of ten giving about five graduations up to `maximum`.
double pas_graduation(double maximum)
{
    // `maximum` must be above 0 for the logarithm, which maximum_axe ensures. For 12: brut is 2.4
    // and puissance 1; 1 and 2 are too small, so the step is 5 and the graduations are 0, 5 and
    // 10.
    const double brut = maximum / 5.0;
    const double puissance = std::pow(10.0, std::floor(std::log10(brut)));
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (f * puissance >= brut)
            return f * puissance;
    return 10.0 * puissance;
}

} // namespace

int graphique_barres::nombre_barres() const
{
    // The longest series decides, so that no value is left without a slot.
    std::size_t n = 0;
    for (const serie_barres &s : series)
        n = std::max(n, s.valeurs.size());
    return int(n);
}

double maximum_axe(const graphique_barres &g)
{
    double m = 0.0;
    for (const serie_barres &s : g.series)
        for (const double v : s.valeurs)
            if (std::isfinite(v))
                m = std::max(m, v);
    // The axis maximum is a divisor and goes through a logarithm, so it must not be 0.
    return m > 0.0 ? m : 1.0;
}

QRect zone_barres(const QRect &zone, const graphique_barres &g)
{
    const int gauche = zone.left() + g.marge_gauche + largeur_axe;
    const int droite = zone.left() + zone.width() - g.marge_droite - g.largeur_legende - marge;
    const int haut = zone.top() + haut_titre + marge;
    const int bas = zone.top() + zone.height() - bas_numeros;
    // QRect corners are inclusive, hence the - 1; std::max keeps at least one pixel when the
    // margins use up the zone. A 600 x 400 zone at 0,0 with a right margin of 223 and no legend
    // gives columns 58 to 370 and rows 28 to 381.
    return QRect(QPoint(gauche, haut), QPoint(std::max(gauche, droite - 1), std::max(haut, bas - 1)));
}

void dessine_graphique_barres(QPainter &p, const QRect &zone, const graphique_barres &g)
{
    p.save();
    p.fillRect(zone, Qt::white);
    p.setPen(Qt::black);
    if (!g.titre.isEmpty()) {
        p.setFont(fonte(taille_titre, true));
        p.drawText(QRect(zone.left() + g.marge_gauche, zone.top(), zone.width() - g.marge_gauche - g.marge_droite,
                         haut_titre),
                   Qt::AlignCenter, g.titre);
    }
    const QRect barres = zone_barres(zone, g);
    const double maximum = maximum_axe(g);
    // The maximum lands on the top row and 0 one row below the bottom one, so a value's height in
    // pixels is bottom + 1 - y. Values outside the axis are clamped to it.
    const auto y_de = [&](double v) {
        return barres.bottom() + 1 - int(std::lround(std::clamp(v, 0.0, maximum) / maximum * (barres.height())));
    };

    // Graduations and their texts.
    p.setFont(fonte(taille_texte));
    const double pas = pas_graduation(maximum);
    for (int k = 0;; ++k) {
        const double v = k * pas;
        // The tolerance keeps a graduation that falls on the maximum: for 0.6 the step is 0.2, and
        // 3 x 0.2 comes out slightly above 0.6 in floating point.
        if (v > maximum * (1.0 + 1e-9))
            break;
        const int y = y_de(v);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        // No grey line at 0, where the horizontal axis is drawn later.
        if (k > 0)
            p.drawLine(barres.left(), y, barres.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(zone.left() + g.marge_gauche, y - 8, largeur_axe - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   nombres::texte_fixe(v, g.decimales));
    }

    // The bars: each point's slot holds its bars side by side.
    const int n = g.nombre_barres();
    const int s = std::max<int>(1, int(g.series.size()));
    if (n > 0) {
        const double slot = double(barres.width()) / n;
        // Bars share 70 % of the slot, with 15 % free on each side: in a slot of 100 pixels, two
        // series get 35 each, from 15 to 85.
        const double largeur = slot * 0.7 / s;
        for (int i = 0; i < n; ++i) {
            const double debut = barres.left() + slot * i + slot * 0.15;
            for (int k = 0; k < int(g.series.size()); ++k) {
                const serie_barres &serie = g.series[std::size_t(k)];
                const double v = std::size_t(i) < serie.valeurs.size() ? serie.valeurs[std::size_t(i)] : 0.0;
                const QColor couleur = std::size_t(i) < serie.couleurs.size() ? serie.couleurs[std::size_t(i)]
                                                                               : QColor(0x80, 0x80, 0x80);
                // Both edges are rounded from the same formula, so a bar's right edge is its
                // neighbour's left edge, without gap or overlap.
                const int x1 = int(std::lround(debut + largeur * k));
                const int x2 = int(std::lround(debut + largeur * (k + 1)));
                const int y = y_de(std::isfinite(v) ? v : 0.0);
                // A value that rounds to no height has y one row below the bars and draws nothing,
                // not even an outline.
                if (y <= barres.bottom()) {
                    const QRect barre(QPoint(x1, y), QPoint(x2 - 1, barres.bottom()));
                    p.fillRect(barre, couleur);
                    p.setPen(Qt::black);
                    p.setBrush(Qt::NoBrush);
                    // drawRect with a pen covers one pixel more than the rectangle's size each
                    // way; shrinking it keeps the outline on the edge of the fill.
                    p.drawRect(barre.adjusted(0, 0, -1, -1));
                }
            }
            p.setPen(Qt::black);
            p.drawText(QRect(int(barres.left() + slot * i), barres.bottom() + 2, int(slot), bas_numeros - 2),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
        }
    }
    p.setPen(Qt::black);
    p.drawLine(barres.left(), barres.top(), barres.left(), barres.bottom());
    p.drawLine(barres.left(), barres.bottom(), barres.right(), barres.bottom());

    // The legend of the bars: a colour square and the label of each.
    if (g.largeur_legende > 0 && !g.series.empty()) {
        const int x = zone.left() + zone.width() - g.marge_droite - g.largeur_legende;
        const int hauteur_ligne = taille_texte + 3;
        // Ends at the shorter of bars and labels; the colours come from the first series only,
        // even when two are drawn.
        for (int i = 0; i < n && std::size_t(i) < g.etiquettes.size(); ++i) {
            const int y = barres.top() + i * hauteur_ligne;
            const auto &couleurs = g.series.front().couleurs;
            p.fillRect(QRect(x, y + 2, 8, 8), std::size_t(i) < couleurs.size() ? couleurs[std::size_t(i)] : Qt::gray);
            p.setPen(Qt::black);
            p.drawRect(QRect(x, y + 2, 7, 7));
            // A label too long for the legend is written smaller, never cut.
            const QString &etiquette = g.etiquettes[std::size_t(i)];
            // The text starts 11 pixels in, after the 8-pixel square and a gap of 3, so that much
            // is taken off the width it may use.
            p.setFont(police_ajustee(fonte(taille_texte - 1), etiquette, g.largeur_legende - 11));
            p.drawText(QRect(x + 11, y, g.largeur_legende - 11, hauteur_ligne), Qt::AlignLeft | Qt::AlignVCenter,
                       etiquette);
        }
    }
    p.restore();
}
