/*
 * Draws a map layer as a small picture and derives from its pixel colours the segments to be
 * stored. The layer is traced in black on white, the outside is flooded in blue up to the black
 * border, and blue or black at given pixels then decides which segments are kept and where the
 * border gets a shadow. Map coordinates go up while pixels go down, so y is reckoned from ymax,
 * and divide is the number of map units per pixel. The functions share no state: pictures and
 * frame are passed along, and sauve_couche writes the result.
 */
#include "utility/apercu_couches.h"

#include "base/cles_ini.h"
#include "core/ini_base.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"
#include "platform/remplissage.h"
#include "platform/trace_image.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace apercu_couches {

namespace {

// The rounded value must fit in 32 bits; nothing here checks the range.
std::int32_t arrondi32(double v)
{
    return static_cast<std::int32_t>(nombres::arrondi(v));
}

// Pixels of a segment as the shadow walks them: one a step along the major axis, the other
// coordinate taken from the line through both ends and rounded half to even.
template <class Visite>
void parcourt_segment(QPoint a, QPoint b, Visite &&visite)
{
    // A vertical segment has no finite slope and is walked by y alone. Two equal ends also come
    // here and give a single visit.
    if (a.x() == b.x()) {
        for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
            visite(b.x(), y);
        return;
    }
    const double m = double(a.y() - b.y()) / double(a.x() - b.x());
    const double c = double(a.y()) - double(a.x()) * m;
    // Here m may be 0. The other branch divides by m, which cannot be 0 there: the x differ and
    // the y differ at least as much. From (0,0) to (4,2), m is 0.5 and the y visited are 0, 0, 1,
    // 2, 2.
    if (std::abs(b.x() - a.x()) > std::abs(b.y() - a.y())) {
        for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x)
            visite(x, int(nombres::arrondi(double(x) * m + c)));
    } else {
        for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
            visite(int(nombres::arrondi((double(y) - c) / m)), y);
    }
}

// The shadow walk over every border segment; trait(x, y, n) receives each stroke as the
// pixel it starts beside and its length in pixels.
template <class Trait>
void parcourt_ombre(const QImage &image, std::span<const maillon_couche> frontiere,
                    std::int32_t divide, Trait &&trait)
{
    // Answers false outside the picture, so the offsets below need no bounds check near the edges.
    auto bleu_en = [&image](int x, int y) { return pixel_de_couleur(image, x, y, bleu); };
    for (const maillon_couche &s : frontiere) {
        parcourt_segment(pixel_noeud(s.x1, s.y1, divide), pixel_noeud(s.x2, s.y2, divide),
                         [&](int x, int y) {
                             if (!bleu_en(x + 2, y + 2))
                                 return;
                             // The outside lies above and to the left: not the shadow side.
                             for (int k = 1; k <= 3; ++k)
                                 if (bleu_en(x - k, y - k))
                                     return;
                             // Counts the blue pixels on the diagonal without stopping at the
                             // first gap, starting from 1. If only x + 1 and x + 2 are blue, n is
                             // 3 and the stroke runs from x + 1 to x + 3.
                             int n = 1;
                             for (int k = 1; k <= portee_ombre; ++k)
                                 if (bleu_en(x + k, y + k))
                                     ++n;
                             if (n >= 2)
                                 trait(x, y, n);
                         });
    }
}

enreg_segment_couche enreg(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return {x1, y1, x2, y2, -1};
}

// Looks at the two end pixels only, not at what lies between. An end outside the picture matches
// no colour, so the answer is false.
bool extremites_de_couleur(const QImage &image, const maillon_couche &s, std::int32_t divide,
                           QRgb couleur)
{
    const QPoint a = pixel_noeud(s.x1, s.y1, divide);
    const QPoint b = pixel_noeud(s.x2, s.y2, divide);
    return pixel_de_couleur(image, a.x(), a.y(), couleur)
        && pixel_de_couleur(image, b.x(), b.y(), couleur);
}

} // namespace

QImage image_apercu_vierge()
{
    QImage image(largeur_image, hauteur_image, QImage::Format_RGB32);
    image.fill(blanc);
    return image;
}

// Integer division drops the fraction towards zero: with divide 5, 17 gives pixel 3, and -3 gives
// pixel 0, not -1. divide must not be 0.
QPoint pixel_noeud(std::int32_t x, std::int32_t y, std::int32_t divide)
{
    return {int(x / divide), int(y / divide)};
}

void trace_segments(QImage &image, std::span<const maillon_couche> segments, std::int32_t divide,
                    bool aller_retour)
{
    traceur_image traceur(image, noir);
    for (const maillon_couche &s : segments) {
        const QPoint a = pixel_noeud(s.x1, s.y1, divide);
        const QPoint b = pixel_noeud(s.x2, s.y2, divide);
        traceur.ligne(a, b);
        // The second pass adds the pixels, if any, that the tracer chooses differently when it
        // starts from the other end.
        if (aller_retour)
            traceur.ligne(b, a);
    }
}

// Segments are expected relative to the frame's top left corner. The stored border is absolute, so
// for other layers it is converted first and drawn beneath them. With xmin 1000, ymax 5000 and
// divide 10, the point (1200, 4700) becomes (200, 300), then pixel (20, 30).
QImage image_apercu_propre(int type, std::span<const maillon_couche> segments,
                           std::span<const enreg_segment_couche> frontiere_base,
                           const cadre_apercu &cadre)
{
    QImage image = image_apercu_vierge();
    if (type == type_couche::frontieres) {
        trace_segments(image, segments, cadre.divide, true);
        return image;
    }
    const std::int32_t x0 = arrondi32(cadre.xmin);
    const std::int32_t y0 = arrondi32(cadre.ymax);
    std::vector<maillon_couche> relatifs;
    relatifs.reserve(frontiere_base.size());
    for (const enreg_segment_couche &e : frontiere_base) {
        maillon_couche m;
        m.x1 = e.X1 - x0;
        m.y1 = y0 - e.Y1;
        m.x2 = e.X2 - x0;
        m.y2 = y0 - e.Y2;
        relatifs.push_back(m);
    }
    trace_segments(image, relatifs, cadre.divide, true);
    trace_segments(image, segments, cadre.divide);
    return image;
}

std::int32_t marge_decalee(std::int32_t marge)
{
    // Halves go to the even neighbour: 5 gives 7.5 and so 8, but 7 gives 10.5 and so 10.
    return arrondi32(double(marge) * 1.5);
}

// Black alone stops the fill, so a gap in the traced border lets the blue run inside and changes
// the result of the later colour tests.
qint64 remplit_exterieur(QImage &image)
{
    return remplit_jusqu_a_bordure(image, depart_remplissage, noir, bleu);
}

bool pixel_de_couleur(const QImage &image, int x, int y, QRgb couleur)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    // The top byte is alpha and is masked out, so only red, green and blue are compared.
    return (image.pixel(x, y) & 0x00FFFFFF) == (couleur & 0x00FFFFFF);
}

// Needs a picture whose outside is already filled. Strokes are turned back into map units: with
// corner (1000, 5000), d = 10, x = 20, y = 30 and n = 3, the record runs from (1210, 4690) to
// (1230, 4670). Unlike dessine_ombre it draws nothing, so no stroke influences the next.
std::vector<enreg_segment_couche> traits_ombre(const QImage &image,
                                               std::span<const maillon_couche> frontiere,
                                               const cadre_apercu &cadre)
{
    const std::int32_t x0 = arrondi32(cadre.xmin);
    const std::int32_t y0 = arrondi32(cadre.ymax);
    const std::int32_t d = cadre.divide;
    std::vector<enreg_segment_couche> traits;
    parcourt_ombre(image, frontiere, d, [&](int x, int y, int n) {
        traits.push_back(enreg(x0 + (x + 1) * d, y0 - (y + 1) * d, x0 + (x + n) * d,
                               y0 - (y + n) * d));
    });
    return traits;
}

void dessine_ombre(QImage &image, std::span<const maillon_couche> frontiere,
                   const cadre_apercu &cadre)
{
    // The walk reads the picture the tracer writes: both go through the same pixels, so a
    // stroke drawn is seen by the pixels walked after it.
    traceur_image traceur(image, noir);
    parcourt_ombre(image, frontiere, cadre.divide, [&](int x, int y, int n) {
        traceur.ligne(QPoint(x + 1, y + 1), QPoint(x + n, y + n));
    });
}

QImage image_apercu_final(const QImage &image_propre, int type,
                          std::span<const maillon_couche> segments, const cadre_apercu &cadre)
{
    // Works on its own image, so the caller's clean picture remains unfilled and can be used again
    // for saving.
    QImage image = image_propre.convertToFormat(QImage::Format_RGB32);
    remplit_exterieur(image);
    if (type == type_couche::frontieres) {
        dessine_ombre(image, segments, cadre);
    } else if (type == type_couche::routes || type == type_couche::hydrographie) {
        traceur_image traceur(image, noir);
        // A segment is left out only when both its ends lie in the blue; one that merely leaves
        // the border at one end is still drawn.
        for (const maillon_couche &s : segments)
            if (!extremites_de_couleur(image, s, cadre.divide, bleu))
                traceur.ligne(pixel_noeud(s.x1, s.y1, cadre.divide),
                              pixel_noeud(s.x2, s.y2, cadre.divide));
    }
    return image;
}

std::vector<enreg_segment_couche> enregs_frontiere(const QImage &image_propre,
                                                   std::span<const maillon_couche> frontiere,
                                                   const cadre_apercu &cadre)
{
    QImage image = image_propre.convertToFormat(QImage::Format_RGB32);
    remplit_exterieur(image);
    // Border ends are placed from the truncated frame corner, the shadow from the rounded one.
    const auto x0 = static_cast<std::int32_t>(std::trunc(cadre.xmin));
    // Truncation and rounding can differ by one unit: a ymax of 12.7 gives 12 here and 13 in
    // traits_ombre.
    const auto y0 = static_cast<std::int32_t>(std::trunc(cadre.ymax));
    std::vector<enreg_segment_couche> enregs;
    for (const maillon_couche &s : frontiere)
        if (extremites_de_couleur(image, s, cadre.divide, noir))
            enregs.push_back(enreg(x0 + s.x1, y0 - s.y1, x0 + s.x2, y0 - s.y2));
    const std::vector<enreg_segment_couche> ombre = traits_ombre(image, frontiere, cadre);
    // The shadow strokes follow the border segments in the list and are stored with them as
    // ordinary records.
    enregs.insert(enregs.end(), ombre.begin(), ombre.end());
    return enregs;
}

// Fills nothing itself: segments are dropped according to the blue already in the picture passed
// in.
std::vector<enreg_segment_couche> enregs_autre_couche(const QImage &image,
                                                      std::span<const maillon_couche> segments,
                                                      const cadre_apercu &cadre)
{
    const std::int32_t x0 = arrondi32(cadre.xmin);
    const std::int32_t y0 = arrondi32(cadre.ymax);
    std::vector<enreg_segment_couche> enregs;
    for (const maillon_couche &s : segments) {
        if (extremites_de_couleur(image, s, cadre.divide, bleu))
            continue;
        const enreg_segment_couche e = enreg(x0 + s.x1, y0 - s.y1, x0 + s.x2, y0 - s.y2);
        // A segment reduced to a point is not stored.
        if (e.X1 == e.X2 && e.Y1 == e.Y2)
            continue;
        enregs.push_back(e);
    }
    return enregs;
}

QString message_cadre_non_ecrit(const QString &chemin_configur)
{
    return QStringLiteral("Impossible d'écrire le cadre de la carte dans %1.")
        .arg(QDir::toNativeSeparators(chemin_configur));
}

std::optional<QString> ecrit_cadre_carte(const QString &chemin_configur, const QString &titre,
                                         const cadre_apercu &cadre)
{
    // Values and keys are paired by index, so both arrays must keep the same order, and the loop
    // bound of 5 must follow their length. The halves of maxix and maxiy drop the fraction: 401
    // gives 200.
    const std::int32_t valeurs[] = {arrondi32(cadre.xmin), arrondi32(cadre.ymax), cadre.divide,
                                    cadre.maxix / 2, cadre.maxiy / 2};
    const QStringView cles[] = {cles_ini::cle_limite_x, cles_ini::cle_limite_y,
                                cles_ini::cle_divide, cles_ini::cle_maxix, cles_ini::cle_maxiy};
    return modifie_ini_base(
        chemin_configur,
        [&](fichier_ini &configur) {
            // The first failed write ends the loop and is reported as false to modifie_ini_base.
            for (int i = 0; i < 5; ++i)
                if (!configur.ecrit(titre, cles[i], QString::number(valeurs[i])))
                    return false;
            return true;
        },
        message_cadre_non_ecrit(chemin_configur));
}

// Only the border layer also stores the frame, and only once its segments are written, so a failed
// write leaves the frame in the ini file unchanged. Other layers are placed in a frame they do not
// alter.
std::optional<QString> sauve_couche(const QString &dossier_annee, const QString &chemin_configur,
                                    const QString &titre, int type, const QImage &image_propre,
                                    std::span<const maillon_couche> segments,
                                    const cadre_apercu &cadre)
{
    if (type == type_couche::frontieres) {
        if (auto erreur = ecrit_couche(dossier_annee, type,
                                       enregs_frontiere(image_propre, segments, cadre)))
            return erreur;
        return ecrit_cadre_carte(chemin_configur, titre, cadre);
    }
    return ecrit_couche(dossier_annee, type, enregs_autre_couche(image_propre, segments, cadre));
}

} // namespace apercu_couches
