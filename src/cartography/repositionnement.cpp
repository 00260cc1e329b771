/*
 * Lays the rows of a road sheet on a GPS trace, and reshapes the trace itself beforehand. Odometer
 * values are the link between the two: points carry them in metres, rows in kilometres, hence the
 * factors of 1000. repositionne first respreads the points' odometer values, then places the row
 * ends either round a circle (mode 3, with the radius of the `giratoire` it is given) or along the
 * trace. The other entry points only move points: onto a circle, by one unit, or sideways.
 * Bearings are in grades, 400 to the turn, and positions are whole metres.
 */
#include "cartography/repositionnement.h"

#include "core/U_fonpro.h"
#include "platform/nombres.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using geometrie_grades::coordonnees_polaires;
using geometrie_grades::distance_points;
using geometrie_grades::gisement;

namespace {

QPoint position(const enreg_point_gps &p)
{
    return QPoint(p.x, p.y);
}

QPoint debut(const enreg_section &s)
{
    return QPoint(s.x_debut, s.y_debut);
}

QPoint fin(const enreg_section &s)
{
    return QPoint(s.x_fin, s.y_fin);
}

void place_debut(enreg_section &s, QPoint p)
{
    s.x_debut = p.x();
    s.y_debut = p.y();
}

void place_fin(enreg_section &s, QPoint p)
{
    s.x_fin = p.x();
    s.y_fin = p.y();
}

double gisement_de(QPoint a, QPoint b)
{
    return gisement(a.x(), a.y(), b.x(), b.y());
}

// `depart` moved `longueur` metres at bearing g.
QPoint polaire(QPoint depart, double g, double longueur)
{
    QPoint d;
    coordonnees_polaires(g, std::int32_t(nombres::arrondi(longueur)), d);
    return depart + d;
}

// The list must not be empty, as the sums are divided by its size; callers check this first.
QPoint moyenne(std::span<const enreg_point_gps> points)
{
    double sx = 0.0, sy = 0.0;
    for (const enreg_point_gps &p : points) {
        sx += p.x;
        sy += p.y;
    }
    const double n = double(points.size());
    return QPoint(int(nombres::arrondi(sx / n)), int(nombres::arrondi(sy / n)));
}

// Exact comparison on purpose of both fields: in pose_le_long such an end point pins its row end,
// any other lets the row's length decide.
bool point_fixe(const enreg_point_gps &p)
{
    return p.hdop == 1.0f && p.qualite == '2';
}

void ecrit_longueur(enreg_section &s)
{
    // A difference of two finite PKs always fits a Real48.
    (void)s.ecrit_longueur_km(double(s.pk_fin) - double(s.pk_debut));
}

// Cuts the roundabout's rows in halves until each is at most `seuil` km, the new halves
// getting an empty comment, without passing the tables' capacity.
void coupe_giratoire(rangs_feuille &f, double seuil)
{
    for (int passe = 0; passe < 20; ++passe) {
        const std::int32_t m = f.nombre_sections;
        std::size_t i = 0;
        for (std::int32_t pas = 0; pas < m; ++pas, ++i) {
            // A pass looks at m rows from the front, and a fresh second half takes one of those
            // turns, so rows pushed beyond m wait for the next pass. With a 0.019 limit, one row
            // of 0.040 km becomes two of 0.020, then 0.010, 0.010, 0.020, then four of 0.010.
            if (f.sections[i].longueur_km() <= seuil || f.nombre_sections >= capacite_feuille)
                continue;
            const auto n = std::size_t(f.nombre_sections);
            if (f.sections.size() < n + 1)
                f.sections.resize(n + 1);
            if (f.commentaires.size() < n + 1)
                f.commentaires.resize(n + 1);
            // The shift starts at row i itself, so both halves begin as copies of it and the
            // second already has the right end PK. The comments shift from i + 1, which leaves the
            // original comment on the first half.
            std::copy_backward(f.sections.begin() + std::ptrdiff_t(i), f.sections.begin() + std::ptrdiff_t(n),
                               f.sections.begin() + std::ptrdiff_t(n + 1));
            std::copy_backward(f.commentaires.begin() + std::ptrdiff_t(i + 1),
                               f.commentaires.begin() + std::ptrdiff_t(n),
                               f.commentaires.begin() + std::ptrdiff_t(n + 1));
            f.commentaires[i + 1] = nouveau_commentaire();
            // References are taken only now, because the resizes above may move the rows.
            enreg_section &premiere = f.sections[i];
            enreg_section &seconde = f.sections[i + 1];
            premiere.pk_fin = float(double(premiere.pk_debut) + premiere.longueur_km() / 2.0);
            ecrit_longueur(premiere);
            seconde.pk_debut = premiere.pk_fin;
            ecrit_longueur(seconde);
            ++f.nombre_sections;
        }
    }
}

void pose_giratoire(std::span<const enreg_point_gps> points, double longueur_odometre_trace,
                    const giratoire &rond, rangs_feuille &f)
{
    const QPoint centre = moyenne(points);
    coupe_giratoire(f, longueur_odometre_trace >= 90.0 ? 0.019 : 0.009);
    // Built after the cutting, which can reallocate the rows and changes their number.
    const std::span<enreg_section> rangs(f.sections.data(), std::size_t(f.nombre_sections));
    place_debut(rangs.front(), position(points.front()));
    const double a0 = gisement_de(centre, debut(rangs.front()));
    const double pk_origine = rangs.front().pk_debut;
    for (std::size_t i = 0; i < rangs.size(); ++i) {
        // The share of the odometer length covered since the first row becomes a share of 400
        // grades, turning the same way as met_en_giratoire. On a 100 m ring, a row ending 0.025 km
        // after the start lies 100 grades back from a0.
        const double g = a0 - ((double(rangs[i].pk_fin) - pk_origine) * 1000.0 / longueur_odometre_trace) * 400.0;
        place_fin(rangs[i], polaire(centre, g, rond.rayon));
        if (i + 1 < rangs.size())
            place_debut(rangs[i + 1], fin(rangs[i]));
    }
    // Closes the ring: the first row's provisional start, needed above for a0, gives way to the
    // last row's end.
    place_debut(rangs.front(), fin(rangs.back()));
}

// The place of point j (from 0) with odometer(j) <= t < odometer(j + 1), the first such;
// -1 for none. Odometer values that never go down are searched by halves.
std::ptrdiff_t point_avant(std::span<const enreg_point_gps> points, bool croissants, double t)
{
    if (croissants) {
        const auto it = std::upper_bound(points.begin(), points.end(), t,
                                         [](double v, const enreg_point_gps &p) { return v < double(p.pk_metres); });
        // upper_bound gives the first point beyond t, so its predecessor is the answer, also among
        // equal values: for 0, 10, 10, 20 and t = 10 it is index 2, as in the linear search. A t
        // before the first point or at or past the last one gives -1.
        const std::ptrdiff_t j = (it - points.begin()) - 1;
        return j >= 0 && j + 1 < std::ptrdiff_t(points.size()) ? j : -1;
    }
    for (std::size_t j = 0; j + 1 < points.size(); ++j)
        if (double(points[j].pk_metres) <= t && t < double(points[j + 1].pk_metres))
            return std::ptrdiff_t(j);
    return -1;
}

// The bearing an outer row is laid along: its own, unless its neighbour turns more than a
// quarter turn from it. A sheet of one row has no neighbour and keeps its own.
double direction_bout(double propre, double voisin)
{
    return std::abs(voisin - propre) <= 100.0 ? propre : voisin;
}

void pose_le_long(std::span<const enreg_point_gps> points, int mode_lissage, rangs_feuille &f)
{
    const std::span<enreg_section> rangs(f.sections.data(), std::size_t(f.nombre_sections));
    const bool croissants = std::is_sorted(points.begin(), points.end(), [](const enreg_point_gps &a, const enreg_point_gps &b) {
        return a.pk_metres < b.pk_metres;
    });
    for (std::size_t i = 1; i < rangs.size(); ++i) {
        const double t = double(rangs[i].pk_debut) * 1000.0;
        const std::ptrdiff_t j = point_avant(points, croissants, t);
        if (j >= 0) {
            const enreg_point_gps &a = points[std::size_t(j)];
            const enreg_point_gps &b = points[std::size_t(j) + 1];
            place_fin(rangs[i - 1], polaire(position(a), gisement_de(position(a), position(b)),
                                            t - double(a.pk_metres)));
        }
        // Done even when no point pair encloses t: the previous row then keeps its old end and the
        // rows still join.
        place_debut(rangs[i], fin(rangs[i - 1]));
    }
    place_debut(rangs.front(), position(points.front()));
    place_fin(rangs.back(), position(points.back()));
    if (mode_lissage != 1 && mode_lissage != 2)
        return;
    const std::size_t n = rangs.size();
    if (!point_fixe(points.front())) {
        const enreg_section &r1 = rangs[0];
        const double a = gisement_de(fin(r1), debut(r1));
        const double b = n > 1 ? gisement_de(fin(rangs[1]), debut(rangs[1])) : a;
        // The row's inner end stays put and its outer end is laid at the row's own length from it,
        // so the sheet may stop short of or beyond the trace's first point.
        place_debut(rangs[0], polaire(fin(r1), direction_bout(a, b), r1.longueur_km() * 1000.0));
    }
    if (!point_fixe(points.back())) {
        const enreg_section &rn = rangs[n - 1];
        const double a = gisement_de(debut(rn), fin(rn));
        const double b = n > 1 ? gisement_de(debut(rangs[n - 2]), fin(rangs[n - 2])) : a;
        place_fin(rangs[n - 1], polaire(debut(rn), direction_bout(a, b), rn.longueur_km() * 1000.0));
    }
}

} // namespace

// Returns false only when the sheet name does not fit the comment field, before points or rows are
// touched. Having nothing to place counts as success.
bool repositionne(liste_points_gps &points, double longueur_odometre_trace, int mode_lissage,
                  const giratoire &rond, QStringView nom_feuille, rangs_feuille feuille)
{
    if (feuille.nombre_sections < 1 || points.empty() || feuille.commentaires.empty())
        return true;
    enreg_commentaire nom = feuille.commentaires.front();
    if (!nom.commentaire.affecte_texte(nom_feuille))
        return false;
    feuille.commentaires.front() = nom;

    // Ratio of measured to odometer length, used to scale the steps so that inner values fit
    // between the unchanged first and last ones. With 1050 m measured for 1000 m of odometer, a 21
    // m step counts for 20 m. This must precede the laying, which looks points up by these values.
    const double r = longueur_odometre_trace == 0.0 ? 1.0 : longueur_gps(points) / longueur_odometre_trace;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        points[i].pk_metres = float(double(points[i - 1].pk_metres) +
                                    distance_points(points[i - 1].x, points[i].x, points[i - 1].y, points[i].y) / r);

    if (mode_lissage == 3)
        pose_giratoire(points, longueur_odometre_trace, rond, feuille);
    else
        pose_le_long(points, mode_lissage, feuille);
    return true;
}

giratoire met_en_giratoire(liste_points_gps &points, double longueur_odometre_trace)
{
    giratoire rond;
    if (points.empty())
        return rond;
    rond.centre = moyenne(points);
    rond.rayon = std::int32_t(nombres::arrondi(longueur_odometre_trace / (2.0 * std::numbers::pi)));
    double g = gisement_de(rond.centre, position(points.front()));
    // N points make N - 1 steps, so the last one comes back onto the first: 41 points stand 10
    // grades apart, whatever their odometer values.
    const double pas = points.size() > 1 ? 400.0 / double(points.size() - 1) : 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            g -= pas;
        const QPoint p = polaire(rond.centre, g, rond.rayon);
        points[i].x = p.x();
        points[i].y = p.y();
    }
    // Rounding in the accumulated bearing could leave the ends a metre apart; copying the first
    // point closes the circle exactly.
    points.back().x = points.front().x;
    points.back().y = points.front().y;
    return rond;
}

void glisse_giratoire(liste_points_gps &points, int direction)
{
    static constexpr QPoint pas[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    if (direction < 1 || direction > 4)
        return;
    for (enreg_point_gps &p : points) {
        p.x += pas[direction - 1].x();
        p.y += pas[direction - 1].y();
    }
}

void ecarte_trace(liste_points_gps &points, int ecart)
{
    if (points.size() < 2)
        return;
    // A segment of under 2 m of odometer, or with coincident ends, gives no usable bearing and
    // borrows one from a neighbour.
    const auto direction_propre = [&points](std::size_t i) -> std::optional<double> {
        const enreg_point_gps &a = points[i];
        const enreg_point_gps &b = points[i + 1];
        if (double(b.pk_metres) - double(a.pk_metres) < 2.0 || (a.x == b.x && a.y == b.y))
            return std::nullopt;
        return gisement(a.x, a.y, b.x, b.y);
    };
    std::vector<QPoint> decalages(points.size() - 1);
    double derniere = 0.0;
    // Finds a bearing for unusable segments at the head of the trace, which have none before them
    // to inherit; it stays 0 if no segment qualifies.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (const std::optional<double> g = direction_propre(i)) {
            derniere = *g;
            break;
        }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (const std::optional<double> g = direction_propre(i))
            derniere = *g;
        // All offsets, at right angles to their segments, are computed before any point moves,
        // since a shifted point would alter the bearing of the next segment.
        coordonnees_polaires(derniere - 100.0, -ecart, decalages[i]);
    }
    points.front().x += decalages.front().x();
    points.front().y += decalages.front().y();
    // Each point takes the offset of the segment ending on it, and the first point that of the
    // segment it starts: of three points, the first two share offset 0 and the last takes offset
    // 1.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        points[i + 1].x += decalages[i].x();
        points[i + 1].y += decalages[i].y();
    }
}
