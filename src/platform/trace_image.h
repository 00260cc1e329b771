#pragma once
// Lines one pixel wide drawn straight into a QImage by our own integer code, where the
// pixels matter: a flood fill must stop at them, a saved picture must not depend on the
// paint engine. QPainter's aliased lines leave out a segment that begins and ends on one
// pixel and can step one pixel past the end of a line traced back over itself; these do
// neither.
//
// A line from a to b plots, along its longer axis, one pixel per step from a to b, both
// included; on the other axis the offset t·d/D is rounded half up from a (integer
// arithmetic, no drift). Successive pixels touch by a side or a corner. Parts outside the
// image are clipped without changing the pixels inside; any int coordinates are accepted.
//
// A wider line (epaisseur w > 1) stamps a round pen of w pixels across on each of those
// pixels: round ends and round joins, as the maps' wide pens draw. Its pixels are those
// within w / 2 of the pen's centre, which for an even w lies on the corner above and to the
// left of the line's pixel.

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <cstdint>
#include <vector>

class traceur_image
{
public:
    // `image` must be Format_RGB32, Format_ARGB32 or Format_ARGB32_Premultiplied (then with
    // opaque colours, which are the same in both) and outlive the tracer; `couleur` is
    // written as it stands (alpha forced opaque for Format_RGB32).
    traceur_image(QImage &image, QRgb couleur);

    void ligne(QPoint a, QPoint b);
    void point(QPoint p);

    void couleur(QRgb c);
    // Pen width in pixels; 0 and 1 both draw single pixels.
    void epaisseur(int largeur);

    // The calls trace_couches (core/trace_couches.h) makes on a painter: the polyline's
    // lines one after the other (a single point plots that pixel), and loose points.
    void drawPolyline(const QPoint *points, int nombre);
    void drawPoints(const QPoint *points, int nombre);

private:
    // Visits the pixels of the line a-b that lie within `marge` pixels of the image.
    template <class Plot>
    void parcourt(QPoint a, QPoint b, int marge, Plot &&plot) const;
    void tampon(std::int64_t x, std::int64_t y);

    struct travee { int dy; int x_debut; int x_fin; };

    QImage &image_;
    QRgb couleur_;
    int largeur_;
    int hauteur_;
    uchar *bits_;
    qsizetype pas_ligne_;
    int epaisseur_ = 1;
    int rayon_ = 0;                   // how far the pen reaches from its pixel
    std::vector<travee> travees_;     // the pen, one horizontal run per row
};
