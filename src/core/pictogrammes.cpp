/*
 * Paints toolbar pictures with vector strokes, so that one description serves at any size.
 * icone_pictogramme calls dessine_pictogramme once per icon size, which prepares a transparent
 * image, scales the painter and hands it to the function chosen by the enum value. The drawing
 * functions share that painter and set the pen and brush they need, because nothing restores them
 * between shapes. Shapes are painted from back to front, so the order of calls decides what hides
 * what.
 */
#include "pictogrammes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

// Every picture is drawn on a 32 x 32 grid, scaled to the size asked for.
constexpr double grille = 32.0;

const QColor contour(40, 40, 40);

// Round caps and joins extend a stroke by half its width past its end points, so shapes near the
// edge of the grid need that margin.
QPen trait(const QColor &couleur, double epaisseur)
{
    return QPen(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void loupe(QPainter &p)
{
    // The handle goes first: the lens, whose edge on the diagonal is near 19.4, then covers the
    // handle's end at 19.
    p.setPen(trait(QColor(90, 60, 30), 4.5));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(trait(contour, 2.0));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void estimations(QPainter &p)
{
    p.setPen(trait(QColor(150, 100, 0), 2.0));
    p.setBrush(QColor(245, 200, 60));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The euro sign: an open arc crossed by two bars.
    p.setPen(trait(QColor(110, 70, 0), 2.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 45 and turning 270 degrees leaves the opening on the right.
    p.drawArc(QRectF(10, 8, 15, 16), 45 * 16, 270 * 16);
    p.drawLine(QPointF(8, 14), QPointF(18, 14));
    p.drawLine(QPointF(8, 18.5), QPointF(18, 18.5));
}

void legende(QPainter &p)
{
    p.setPen(trait(contour, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 3, 24, 26));
    const QColor couleurs[] = {QColor(220, 30, 30), QColor(30, 160, 30), QColor(30, 60, 220)};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 7, 14.5 and 22, so the last square ends at 27, inside the card's lower
        // edge at 29.
        const double y = 7 + 7.5 * i;
        p.setPen(trait(contour, 1.0));
        p.setBrush(couleurs[i]);
        p.drawRect(QRectF(7, y, 5, 5));
        p.setPen(trait(QColor(120, 120, 120), 2.0));
        p.drawLine(QPointF(15, y + 2.5), QPointF(25, y + 2.5));
    }
}

void graphique(QPainter &p)
{
    p.setPen(Qt::NoPen);
    const struct { double x, haut; QColor couleur; } barres[] = {
        {7, 14, QColor(30, 60, 220)}, {14, 6, QColor(220, 30, 30)}, {21, 19, QColor(30, 160, 30)}};
    for (const auto &b : barres) {
        p.setBrush(b.couleur);
        // y grows downwards: haut is the top of the bar, and the height 27 - haut puts each foot
        // on the axis at 27. The first bar runs from 14 to 27, 13 units high.
        p.drawRect(QRectF(b.x, b.haut, 5, 27 - b.haut));
    }
    // The axes come after the bars so that their line stays visible over the bars' feet.
    p.setPen(trait(contour, 2.0));
    p.drawLine(QPointF(4, 3), QPointF(4, 27));
    p.drawLine(QPointF(4, 27), QPointF(29, 27));
}

void listing(QPainter &p)
{
    p.setPen(trait(contour, 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(21, 3), QPointF(26, 8), QPointF(26, 29), QPointF(6, 29)}));
    p.drawPolyline(QPolygonF({QPointF(21, 3), QPointF(21, 8), QPointF(26, 8)}));
    p.setPen(trait(QColor(60, 60, 60), 1.8));
    for (int i = 0; i < 5; ++i) {
        const double y = 12 + 3.6 * i;
        // Even rows run to 23 and odd rows to 19, which gives the uneven right edge of printed
        // text.
        p.drawLine(QPointF(9, y), QPointF(i % 2 ? 19 : 23, y));
    }
}

// The sign is centred on (13, 13), the centre of the lens that loupe draws. Moving one means
// moving the other.
void zoom_signe(QPainter &p, bool plus)
{
    loupe(p);
    p.setPen(trait(contour, 2.5));
    p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (plus)
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
}

void liste_feuilles(QPainter &p)
{
    p.setPen(trait(contour, 1.5));
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 0, 0));
    // The red band covers 13 to 18, behind the second of the three lines, at 15.5, so it must be
    // painted before them.
    p.drawRect(QRectF(6, 13, 20, 5));
    p.setPen(trait(contour, 1.8));
    for (const double y : {8.0, 15.5, 23.0})
        p.drawLine(QPointF(9, y), QPointF(23, y));
}

void couches(QPainter &p)
{
    const QColor couleurs[] = {QColor(40, 160, 60), QColor(60, 120, 230), QColor(250, 220, 60)};
    for (int i = 0; i < 3; ++i) {
        // The lozenges are centred at 22, 15 and 8. The lowest is painted first, and each one
        // above overlaps the one before it by 5 units.
        const double y = 22 - 7 * i;
        p.setPen(trait(contour, 1.5));
        p.setBrush(couleurs[i]);
        p.drawPolygon(QPolygonF({QPointF(16, y - 6), QPointF(29, y), QPointF(16, y + 6), QPointF(3, y)}));
    }
}

void apercu(QPainter &p)
{
    p.setPen(trait(contour, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 12));
    p.setBrush(QColor(150, 150, 150));
    // The body hides the foot of the sheet behind it, and the page painted next starts at 20, over
    // the body, so that it seems to come out of the front.
    p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));
    p.setPen(trait(QColor(80, 80, 80), 1.2));
    for (const double y : {23.0, 26.0})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 40));
    p.drawEllipse(QPointF(25.5, 16.5), 1.5, 1.5);
}

void quitter(QPainter &p)
{
    p.setPen(trait(contour, 1.5));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(4, 3, 15, 26));
    p.setBrush(QColor(170, 110, 50));
    // The leaf is a slanted quadrilateral hinged on the left side of the frame, which makes the
    // door look open.
    p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(14, 7), QPointF(14, 31), QPointF(4, 29)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(11.5, 18), 1.2, 1.2);
    // The arrow out, to the right.
    p.setPen(trait(QColor(210, 20, 20), 3.0));
    p.drawLine(QPointF(17, 16), QPointF(28, 16));
    p.drawPolyline(QPolygonF({QPointF(23.5, 11), QPointF(28.5, 16), QPointF(23.5, 21)}));
}

} // namespace

QImage dessine_pictogramme(pictogramme quoi, int cote)
{
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // After this, one grid unit is cote / 32 pixels: 1.5 for a 48 pixel picture, 0.5 for a 16
    // pixel one. Pen widths scale with it.
    p.scale(cote / grille, cote / grille);
    switch (quoi) {
    case pictogramme::estimations: estimations(p); break;
    case pictogramme::legende: legende(p); break;
    case pictogramme::graphique: graphique(p); break;
    case pictogramme::listing: listing(p); break;
    case pictogramme::zoom_carte: loupe(p); break;
    case pictogramme::zoom_plus: zoom_signe(p, true); break;
    case pictogramme::zoom_moins: zoom_signe(p, false); break;
    case pictogramme::liste_feuilles: liste_feuilles(p); break;
    case pictogramme::couches: couches(p); break;
    case pictogramme::apercu: apercu(p); break;
    case pictogramme::quitter: quitter(p); break;
    }
    return image;
}

QIcon icone_pictogramme(pictogramme quoi)
{
    QIcon icone;
    // Each size is painted afresh rather than reduced from a larger picture, which keeps the
    // strokes sharp.
    for (const int cote : {16, 24, 32, 48})
        icone.addPixmap(QPixmap::fromImage(dessine_pictogramme(quoi, cote)));
    return icone;
}
