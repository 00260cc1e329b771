/*
 * Converts a GPS position received as NMEA texts into whole metres on a Lambert grid.
 * convertit_position_gps runs the steps in order: texts to radians, geographic to Cartesian
 * coordinates on the source ellipsoid, a datum shift, back to geographic on the target ellipsoid,
 * then the projection. The chaine value selects the ellipsoids, the shift and the projection, and
 * these choices must stay matched. Angles are in radians and lengths in metres, and nothing is
 * kept between calls.
 */
#include "geodesie_gps.h"

#include "platform/nombres.h"

#include <cmath>
#include <numbers>

namespace geodesie_gps {

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

// Semi-major axis in metres, then the first eccentricity itself and not its square: the formulas
// square it where they need to.
constexpr ellipsoide wgs84{6378137.0L, 0.0818191899L};
constexpr ellipsoide international_1924{6378388.0L, 0.08199189L};
constexpr ellipsoide clarke_1880_ign{6378249.2L, 0.08248325679L};
// The Belgian chain carries International 1924 with more digits than the ED50 chain.
constexpr ellipsoide international_1924_belge{6378388.0L, 0.081991889979L};

struct translation
{
    long double dx, dy, dz;
};

// Metres to add when going from the source datum to the target; the opposite direction would need
// the signs reversed. The wgs84 case leaves the switch, so the last return also covers a value
// outside the enum.
translation translation_de(chaine c)
{
    switch (c) {
    case chaine::europe50:
        return {84.0L, -37.0L, -437.0L};
    case chaine::wgs84_belge:
        return {125.8L, -79.9L, 100.5L};
    case chaine::wgs84:
        break;
    }
    return {168.0L, 60.0L, -320.0L};
}

// Lambert II étendu.
constexpr long double n_lambert2e = 0.72896862742L;
constexpr long double c_lambert2e = 11745793.3934L;
// In radians, as it is subtracted from g.lambda: about 2.3372 degrees.
constexpr long double lambda0_lambert2e = 0.04079234433L;
constexpr long double xs_lambert2e = 600000.0L;
constexpr long double ys_lambert2e = 8199695.768L;

// Belgian Lambert 72.
constexpr long double phi1_lambert72 = 0.8697557555460359L;
constexpr long double phi2_lambert72 = 0.8930268064215294L;
// The origin latitude is the pole, so y0 is the pole's ordinate and rho0 comes out as zero.
constexpr long double phi0_lambert72 = pi / 2.0L;
constexpr long double lambda0_lambert72 = 0.07622702818804958L;
constexpr long double x0_lambert72 = 150000.013L;
constexpr long double y0_lambert72 = 5400088.438L;

long double carre(long double v) { return v * v; }

// 1 - e² sin² φ under the root of the radii.
long double racine_rayon(long double e, long double phi)
{
    return std::sqrt(1.0L - carre(e) * carre(std::sin(phi)));
}

// ((1 - e sin φ) / (1 + e sin φ))^(e / 2), the ellipsoid's part of the isometric latitude.
long double facteur_excentricite(long double e, long double phi)
{
    const long double s = e * std::sin(phi);
    return puissance((1.0L - s) / (1.0L + s), e / 2.0L);
}

QPoint metres_arrondis(long double x, long double y)
{
    return {int(nombres::arrondi(double(x))), int(nombres::arrondi(double(y)))};
}

} // namespace

chaine chaine_geodesie(const QString &geodesie)
{
    if (geodesie == QLatin1String("EUROPE50"))
        return chaine::europe50;
    if (geodesie == QLatin1String("WGS84(BELGE)"))
        return chaine::wgs84_belge;
    // The comparison is exact, so any other text, an empty one included, selects this chain.
    return chaine::wgs84;
}

long double tangente(long double x) { return std::sin(x) / std::cos(x); }

// Needs x > 0 because of the logarithm. facteur_excentricite meets this, since e sin φ stays
// between -1 and 1.
long double puissance(long double x, long double y) { return std::exp(y * std::log(x)); }

ellipsoide choisit_ellipsoide(chaine c)
{
    // The Belgian chain also starts from WGS84; it differs in its shift, target ellipsoid and
    // projection.
    return c == chaine::europe50 ? international_1924 : wgs84;
}

ellipsoide ellipsoide_cible(chaine c)
{
    return c == chaine::wgs84_belge ? international_1924_belge : clarke_1880_ign;
}

cartesiennes geographiques_vers_cartesiennes(const geographiques &g, const ellipsoide &source)
{
    // Radius of curvature in the prime vertical. At latitude, longitude and height 0 it equals a,
    // and on WGS84 the point is (6378137, 0, 0).
    const long double n = source.a / racine_rayon(source.e, g.phi);
    return {(n + g.h) * std::cos(g.phi) * std::cos(g.lambda),
            (n + g.h) * std::cos(g.phi) * std::sin(g.lambda),
            ((1.0L - carre(source.e)) * n + g.h) * std::sin(g.phi)};
}

cartesiennes translation_datum(const cartesiennes &p, chaine c)
{
    const translation t = translation_de(c);
    return {p.x + t.dx, p.y + t.dy, p.z + t.dz};
}

geographiques cartesiennes_vers_geographiques(const cartesiennes &p, const ellipsoide &cible,
                                              int *tours)
{
    const long double e2 = carre(cible.e);
    // Distance from the polar axis. It divides below, so the point must not lie on that axis.
    const long double rp = std::sqrt(carre(p.x) + carre(p.y));
    const long double r = std::sqrt(carre(p.x) + carre(p.y) + carre(p.z));
    geographiques g{};
    // atan2 rather than arctan(Y / X): the same for X > 0, and defined on the whole sphere.
    g.lambda = std::atan2(p.y, p.x);
    // A first estimate to start the loop, which then refines it.
    g.phi = std::atan(p.z / (rp * (1.0L - e2 * cible.a / r)));
    int n = 0;
    long double precedent;
    // The latitude appears on both sides of its equation, so each turn recomputes it from the
    // previous value. The loop ends when the change is no more than ecart_iteration, and the cap
    // on turns ends it even if that is not reached.
    do {
        precedent = g.phi;
        g.phi = std::atan((p.z / rp)
                          / (1.0L - e2 * cible.a * std::cos(precedent)
                                        / (rp * racine_rayon(cible.e, precedent))));
        ++n;
    } while (std::fabs(g.phi - precedent) > ecart_iteration && n < tours_iteration_max);
    // Computed after the loop because it needs the final latitude. Neither projection reads it.
    g.h = rp / std::cos(g.phi) - cible.a / racine_rayon(cible.e, g.phi);
    if (tours)
        *tours = n;
    return g;
}

QPoint projection_lambert2e(const geographiques &g, const ellipsoide &cible)
{
    // Isometric latitude: it grows northwards, so the radius r below shrinks towards the pole.
    const long double l =
        std::log(tangente(g.phi / 2.0L + pi / 4.0L) * facteur_excentricite(cible.e, g.phi));
    const long double r = c_lambert2e * std::exp(-n_lambert2e * l);
    const long double theta = n_lambert2e * (g.lambda - lambda0_lambert2e);
    // On the central meridian theta is 0 and x is exactly 600000. The radius is measured from the
    // cone's apex, hence the subtraction from ys.
    return metres_arrondis(xs_lambert2e + r * std::sin(theta), ys_lambert2e - r * std::cos(theta));
}

QPoint projection_lambert72(const geographiques &g, const ellipsoide &cible)
{
    const auto m = [&](long double phi) { return std::cos(phi) / racine_rayon(cible.e, phi); };
    // Falls to zero at the pole and is positive south of it, which the logarithms and puissance
    // require.
    const auto t = [&](long double phi) {
        return tangente(pi / 4.0L - phi / 2.0L) / facteur_excentricite(cible.e, phi);
    };
    // The cone's exponent, derived from the two standard parallels so that the scale is the same
    // on both. These parallels must differ, or the quotient would be 0 / 0.
    const long double n = (std::log(m(phi1_lambert72)) - std::log(m(phi2_lambert72)))
                        / (std::log(t(phi1_lambert72)) - std::log(t(phi2_lambert72)));
    const long double f = m(phi1_lambert72) / (n * puissance(t(phi1_lambert72), n));
    const long double t0 = t(phi0_lambert72);
    // The zero case is answered directly, as puissance would take the logarithm of 0.
    const long double rho0 = t0 == 0.0L ? 0.0L : cible.a * f * puissance(t0, n);
    const long double rho = cible.a * f * puissance(t(g.phi), n);
    const long double theta = n * g.lambda - n * lambda0_lambert72;
    return metres_arrondis(x0_lambert72 + rho * std::sin(theta),
                           y0_lambert72 + rho0 - rho * std::cos(theta));
}

std::optional<long double> angle_nmea(const QString &texte, int degres_max)
{
    const std::optional<double> lu = nombres::lit_reel(texte);
    // A sign is refused because the hemisphere comes in a separate field.
    if (!lu || *lu < 0.0)
        return std::nullopt;
    const long double centaines = static_cast<long double>(*lu) / 100.0L;
    const long double degres_entiers = std::trunc(centaines);
    // Checked on the text's own value: Frac(v / 100) x 100 of "4860" is just below 60.
    if (*lu - double(degres_entiers) * 100.0 >= 60.0)
        return std::nullopt;
    // The text holds degrees and minutes run together: "4852.5" gives 48.525, so 48 degrees and
    // 52.5 minutes, which is 48.875 degrees or about 0.853 radian.
    const long double degres = degres_entiers + (centaines - degres_entiers) * 100.0L / 60.0L;
    // The limit itself is excluded: "9000" is refused as a latitude, which keeps the pole out of
    // the formulas.
    if (degres >= degres_max)
        return std::nullopt;
    return degres * pi / 180.0L;
}

std::optional<QPoint> convertit_position_gps(const position_nmea &position, chaine c)
{
    if (position.nord_sud == QLatin1String("S"))
        return std::nullopt;
    const std::optional<long double> phi = angle_nmea(position.latitude, 90);
    const std::optional<long double> lambda = angle_nmea(position.longitude, 180);
    // An empty altitude counts as 0, but one that is present and unreadable rejects the whole
    // position.
    const std::optional<double> h =
        position.altitude.isEmpty() ? std::optional<double>(0.0) : nombres::lit_reel(position.altitude);
    if (!phi || !lambda || !h)
        return std::nullopt;
    // Only "W" makes the longitude negative; any other text is taken as east.
    const geographiques source{position.est_ouest == QLatin1String("W") ? -*lambda : *lambda, *phi,
                               static_cast<long double>(*h)};

    const cartesiennes geocentre = geographiques_vers_cartesiennes(source, choisit_ellipsoide(c));
    const ellipsoide cible = ellipsoide_cible(c);
    const geographiques arrivee =
        cartesiennes_vers_geographiques(translation_datum(geocentre, c), cible);
    // The same split as in ellipsoide_cible: each projection's constants go with one ellipsoid, so
    // both choices must change together.
    return c == chaine::wgs84_belge ? projection_lambert72(arrivee, cible)
                                    : projection_lambert2e(arrivee, cible);
}

} // namespace geodesie_gps
