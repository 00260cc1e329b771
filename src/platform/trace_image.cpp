#include "platform/trace_image.h"

#include <algorithm>

traceur_image::traceur_image(QImage &image, QRgb couleur)
    : image_(image),
      largeur_(image.width()),
      hauteur_(image.height()),
      bits_(image.bits()),
      pas_ligne_(image.bytesPerLine())
{
    Q_ASSERT(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
             || image.format() == QImage::Format_ARGB32_Premultiplied);
    this->couleur(couleur);
}

void traceur_image::couleur(QRgb c)
{
    couleur_ = image_.format() == QImage::Format_RGB32 ? (c | 0xFF000000u) : c;
}

void traceur_image::epaisseur(int largeur)
{
    largeur = std::max(largeur, 1);
    if (largeur == epaisseur_)
        return;
    epaisseur_ = largeur;
    travees_.clear();
    // Offsets -w/2 .. (w-1)/2 around the pixel; the centre is the pixel's own for an odd w,
    // its top-left corner for an even one. Squared distances doubled to stay in integers.
    const int bas = -(largeur / 2);
    const int haut = (largeur - 1) / 2;
    rayon_ = std::max(-bas, haut);
    const int decalage = largeur % 2 == 0 ? 1 : 0; // (2 * offset + decalage) is twice the distance
    for (int dy = bas; dy <= haut; ++dy) {
        int x_debut = 1, x_fin = 0;
        for (int dx = bas; dx <= haut; ++dx) {
            const int ex = 2 * dx + decalage, ey = 2 * dy + decalage;
            if (ex * ex + ey * ey <= largeur * largeur) {
                x_debut = std::min(x_debut, dx);
                x_fin = std::max(x_fin, dx);
            }
        }
        if (x_debut <= x_fin)
            travees_.push_back({dy, x_debut, x_fin});
    }
}

void traceur_image::point(QPoint p)
{
    if (epaisseur_ > 1) {
        tampon(p.x(), p.y());
        return;
    }
    if (p.x() >= 0 && p.x() < largeur_ && p.y() >= 0 && p.y() < hauteur_)
        reinterpret_cast<QRgb *>(bits_ + p.y() * pas_ligne_)[p.x()] = couleur_;
}

void traceur_image::tampon(std::int64_t x, std::int64_t y)
{
    for (const travee &t : travees_) {
        const std::int64_t ligne = y + t.dy;
        if (ligne < 0 || ligne >= hauteur_)
            continue;
        const std::int64_t debut = std::max<std::int64_t>(x + t.x_debut, 0);
        const std::int64_t fin = std::min<std::int64_t>(x + t.x_fin, largeur_ - 1);
        QRgb *pixels = reinterpret_cast<QRgb *>(bits_ + ligne * pas_ligne_);
        for (std::int64_t i = debut; i <= fin; ++i)
            pixels[i] = couleur_;
    }
}

template <class Plot>
void traceur_image::parcourt(QPoint a, QPoint b, int marge, Plot &&plot) const
{
    if (std::max(a.x(), b.x()) < -marge || std::min(a.x(), b.x()) >= largeur_ + marge
        || std::max(a.y(), b.y()) < -marge || std::min(a.y(), b.y()) >= hauteur_ + marge)
        return;
    const std::int64_t dx = std::int64_t(b.x()) - a.x();
    const std::int64_t dy = std::int64_t(b.y()) - a.y();
    if (dx == 0 && dy == 0) {
        plot(a.x(), a.y());
        return;
    }
    // Walk the longer axis ("grand"), step t from 0 to D; the other axis ("petit") moves by
    // round_half_up(t * d / D).
    const bool x_majeur = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t grand_depart = x_majeur ? a.x() : a.y();
    const std::int64_t petit_depart = x_majeur ? a.y() : a.x();
    const std::int64_t d_grand = x_majeur ? dx : dy;
    const std::int64_t d_petit = x_majeur ? dy : dx;
    // The range each axis may take: the image widened by the margin.
    const std::int64_t min_grand = -marge;
    const std::int64_t max_grand = (x_majeur ? largeur_ : hauteur_) - 1 + marge;
    const std::int64_t min_petit = -marge;
    const std::int64_t max_petit = (x_majeur ? hauteur_ : largeur_) - 1 + marge;
    const std::int64_t pas_grand = d_grand > 0 ? 1 : -1;
    const std::int64_t pas_petit = d_petit >= 0 ? 1 : -1;
    const std::int64_t D = d_grand < 0 ? -d_grand : d_grand;
    const std::int64_t d = d_petit < 0 ? -d_petit : d_petit;

    // Steps whose long-axis coordinate lies in range.
    std::int64_t t0, t1;
    if (pas_grand > 0) {
        t0 = std::max<std::int64_t>(0, min_grand - grand_depart);
        t1 = std::min<std::int64_t>(D, max_grand - grand_depart);
    } else {
        t0 = std::max<std::int64_t>(0, grand_depart - max_grand);
        t1 = std::min<std::int64_t>(D, grand_depart - min_grand);
    }
    if (t0 > t1)
        return;

    // Offset at t0 as quotient and remainder of (2 t d + D) / 2D. A line that starts inside
    // needs no division (t0 = 0); a clipped one needs 128 bits only when t and d both
    // approach 2^32.
    const std::int64_t deux_D = 2 * D;
    std::int64_t petit = petit_depart;
    std::int64_t reste = D;
    if (t0 > 0) {
        constexpr std::int64_t borne_64 = std::int64_t{1} << 30;
        if (t0 < borne_64 && d < borne_64) {
            const std::int64_t numerateur = 2 * t0 * d + D;
            petit += pas_petit * (numerateur / deux_D);
            reste = numerateur % deux_D;
        } else {
            const __int128 numerateur = __int128(2) * t0 * d + D;
            petit += pas_petit * std::int64_t(numerateur / deux_D);
            reste = std::int64_t(numerateur % deux_D);
        }
    }
    std::int64_t grand = grand_depart + pas_grand * t0;

    for (std::int64_t t = t0; t <= t1; ++t) {
        if (petit >= min_petit && petit <= max_petit) {
            if (x_majeur)
                plot(grand, petit);
            else
                plot(petit, grand);
        } else if ((pas_petit > 0) == (petit > max_petit)) {
            break; // gone past the far side for good
        }
        grand += pas_grand;
        reste += 2 * d;
        if (reste >= deux_D) {
            reste -= deux_D;
            petit += pas_petit;
        }
    }
}

void traceur_image::ligne(QPoint a, QPoint b)
{
    if (epaisseur_ > 1) {
        parcourt(a, b, rayon_, [this](std::int64_t x, std::int64_t y) { tampon(x, y); });
        return;
    }
    // At a wide view most lines join two neighbouring pixels or stay on one: their pixels
    // are their ends.
    const std::int64_t ecart_x = std::int64_t(b.x()) - a.x();
    const std::int64_t ecart_y = std::int64_t(b.y()) - a.y();
    if (ecart_x >= -1 && ecart_x <= 1 && ecart_y >= -1 && ecart_y <= 1) {
        point(a);
        point(b);
        return;
    }
    uchar *const bits = bits_;
    const qsizetype pas = pas_ligne_;
    const QRgb c = couleur_;
    parcourt(a, b, 0, [=](std::int64_t x, std::int64_t y) {
        reinterpret_cast<QRgb *>(bits + y * pas)[x] = c;
    });
}

void traceur_image::drawPolyline(const QPoint *points, int nombre)
{
    if (nombre <= 0)
        return;
    // Every pixel is written in the one colour and pen, so a pixel written twice is
    // written once: a point that repeats the one before adds nothing (its line is that
    // point, already plotted as the previous line's end), and neither does a line that
    // repeats the line two back (a border traced forward, back and forward).
    // The last three distinct points kept, newest first; `gardes` of them are set.
    QPoint q1 = points[0], q2, q3;
    int gardes = 1;
    for (int i = 1; i < nombre; ++i) {
        const QPoint p = points[i];
        if (p == q1)
            continue;
        if (!(gardes >= 3 && q1 == q3 && p == q2))
            ligne(q1, p);
        q3 = q2;
        q2 = q1;
        q1 = p;
        gardes = std::min(gardes + 1, 3);
    }
    if (gardes == 1)
        point(q1);
}

void traceur_image::drawPoints(const QPoint *points, int nombre)
{
    for (int i = 0; i < nombre; ++i)
        point(points[i]);
}
