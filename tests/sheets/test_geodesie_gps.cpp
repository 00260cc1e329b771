// The GPS link's datum chains checked against PROJ's cct running the same chain (geocentric,
// three-parameter translation, back to geographic, Lambert cone) from the same constants:
// they must agree within the metre the chain rounds to.

#include "sheets/geodesie_gps.h"

#include "platform/nombres.h"
#include "support/commande_proj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace geodesie_gps;

namespace {

// The name serves only the failure messages; the position holds the text fields exactly as
// convertit_position_gps takes them.
struct lieu_gps
{
    const char *nom;
    position_nmea position;
};

// The hemisphere is fixed to "N", so a test that needs another one overwrites nord_sud afterwards.
// Angles are degrees and minutes run together, two digits of degrees for a latitude and three for
// a longitude: "4851.3960" is 48° 51.3960', "00221.1320" is 2° 21.1320'.
position_nmea nmea(const char *latitude, const char *longitude, const char *est_ouest,
                   const char *altitude)
{
    return {latitude, QStringLiteral("N"), longitude, est_ouest, altitude};
}

// Shared by the two chains that end in Lambert II étendu. Brest and Bordeaux lie west of
// Greenwich, so the sign of the longitude is checked along with the rest.
const std::vector<lieu_gps> lieux_france = {
    {"Paris", nmea("4851.3960", "00221.1320", "E", "35")},
    {"Brest", nmea("4823.4000", "00429.4000", "W", "60.5")},
    {"Strasbourg", nmea("4834.8000", "00745.0000", "E", "142")},
    {"Nice", nmea("4342.0000", "00716.2000", "E", "10")},
    {"Perpignan", nmea("4241.5000", "00253.7000", "E", "30")},
    {"Lille", nmea("5037.8000", "00303.6000", "E", "20")},
    {"Bordeaux", nmea("4450.4000", "00034.8000", "W", "15")},
    {"Chamonix", nmea("4555.4000", "00652.2000", "E", "1035.7")},
    {"Ajaccio", nmea("4155.2000", "00844.3000", "E", "5")},
};

// Used with the Belgian chain alone, the one that ends in Lambert 72.
const std::vector<lieu_gps> lieux_belgique = {
    {"Bruxelles", nmea("5050.8000", "00421.1000", "E", "100")},
    {"Liège", nmea("5037.9000", "00534.2000", "E", "180")},
    {"Ostende", nmea("5113.8000", "00254.8000", "E", "50")},
    {"Arlon", nmea("4940.9000", "00548.9000", "E", "460")},
    {"Anvers", nmea("5113.2000", "00424.0000", "E", "60")},
    {"Namur", nmea("5027.9000", "00452.0000", "E", "130")},
    {"Mons", nmea("5027.2000", "00357.1000", "E", "100")},
    {"Bastogne", nmea("5000.0000", "00543.0000", "E", "560")},
};

// Seventeen significant digits are enough to carry a double through text unchanged, so the cone's
// angles reach PROJ without a rounding of their own.
QString degres_proj(long double radians)
{
    return QString::number(double(radians * 180.0L / std::numbers::pi_v<long double>), 'g', 17);
}

// The NMEA angle in decimal degrees, as cct reads its input.
QByteArray degres(const QString &texte)
{
    // The parsed value is dereferenced unchecked: the text must be a readable number, without a
    // sign, since the caller adds the one for west.
    const double v = *nombres::lit_reel(texte);
    // Dividing by 100 and truncating separates the degrees from the minutes: 4851.396 gives 48,
    // the rest is 51.396 minutes, and 48 + 51.396 / 60 = 48.8566.
    const double d = std::trunc(v / 100.0);
    return QByteArray::number(d + (v - d * 100.0) / 60.0, 'f', 12);
}

// The axis and the eccentricity come from the code under test, so the comparison checks the
// computation on these ellipsoids and would not notice a wrong ellipsoid constant.
QStringList ellipsoide_proj(const ellipsoide &e)
{
    return {"+a=" + QString::number(double(e.a), 'g', 17),
            "+e=" + QString::number(double(e.e), 'g', 17)};
}

// PROJ applies the steps in the order written. The first cart step needs the ellipsoid the
// position is given on; the inverse one and the cone need the target's, because the translation
// has moved the point to the other datum by then.
QStringList pipeline(chaine c, const QStringList &translation)
{
    // Lambert II étendu by its published definition (one standard parallel at 46.8 grads
    // converted, scale 0.99987742 on the Paris meridian); Lambert 72 by the cone's own
    // constants, without the rotation of its 1972 grid.
    const QStringList lambert2e = {"+proj=lcc", "+lat_1=46.8", "+lat_0=46.8",
                                   "+lon_0=" + degres_proj(0.04079234433L), "+k_0=0.99987742",
                                   "+x_0=600000", "+y_0=2200000"};
    // The two parallels come to about 49.8333 and 51.1667 degrees. The latitude of origin is the
    // pole, so +y_0 is the northing of the pole itself and places in Belgium come out far below
    // it.
    const QStringList lambert72 = {"+proj=lcc", "+lat_1=" + degres_proj(0.8697557555460359L),
                                   "+lat_2=" + degres_proj(0.8930268064215294L), "+lat_0=90",
                                   "+lon_0=" + degres_proj(0.07622702818804958L),
                                   "+x_0=150000.013", "+y_0=5400088.438"};
    return QStringList{"+proj=pipeline", "+step", "+proj=cart"} + ellipsoide_proj(choisit_ellipsoide(c))
         + QStringList{"+step", "+proj=helmert"} + translation
         + QStringList{"+step", "+inv", "+proj=cart"} + ellipsoide_proj(ellipsoide_cible(c))
         + QStringList{"+step"} + (c == chaine::wgs84_belge ? lambert72 : lambert2e)
         + ellipsoide_proj(ellipsoide_cible(c));
}

} // namespace

// All the places of a chain go to cct in a single run, one line each, and the results are matched
// to the places by their rank.
TEST(geodesie_gps, accord_avec_cct)
{
    struct cas_chaine
    {
        const char *geodesie;
        QStringList translation;
        // A reference to one of the tables above, which outlive the test.
        const std::vector<lieu_gps> &lieux;
    };
    // The translations are written out here instead of being read from the code under test, so a
    // shift changed there shows up as a disagreement.
    const cas_chaine chaines[] = {
        {"WGS84", {"+x=168", "+y=60", "+z=-320"}, lieux_france},
        {"EUROPE50", {"+x=84", "+y=-37", "+z=-437"}, lieux_france},
        {"WGS84(BELGE)", {"+x=125.8", "+y=-79.9", "+z=100.5"}, lieux_belgique},
    };
    for (const cas_chaine &c : chaines) {
        QByteArray entree;
        for (const lieu_gps &l : c.lieux) {
            const QByteArray longitude = degres(l.position.longitude);
            // cct reads longitude, latitude, height and time, in that order. West is a minus sign
            // put before the text: Brest's "00429.4000" W becomes -4.490000000000.
            entree += (l.position.est_ouest == "W" ? "-" + longitude : longitude) + ' '
                    + degres(l.position.latitude) + ' ' + l.position.altitude.toLatin1() + " 0\n";
        }
        const chaine ch = chaine_geodesie(c.geodesie);
        const std::vector<QPointF> attendus =
            execute_proj("cct", pipeline(ch, c.translation), entree, c.lieux.size());
        for (std::size_t i = 0; i < c.lieux.size(); ++i) {
            const std::optional<QPoint> p = convertit_position_gps(c.lieux[i].position, ch);
            // Stops the test before the empty result would be dereferenced below.
            ASSERT_TRUE(p) << c.geodesie << " " << c.lieux[i].nom;
            // The converted point has whole metres and cct's has fractions. Half a metre of
            // rounding on both axes already makes 0.71 m of distance, which stays under the limit.
            EXPECT_LT(std::hypot(p->x() - attendus[i].x(), p->y() - attendus[i].y()), 1.0)
                << c.geodesie << " " << c.lieux[i].nom << ": " << p->x() << " " << p->y()
                << " cct " << attendus[i].x() << " " << attendus[i].y();
        }
    }
}

// The texts the setting may hold: anything but the two other chains is the WGS84 one.
TEST(geodesie_gps, choix_de_la_chaine)
{
    // The comparison is case-sensitive: "europe50" falls back to the WGS84 chain just as an empty
    // text does.
    const struct
    {
        const char *texte;
        chaine attendue;
    } cas[] = {{"WGS84", chaine::wgs84},        {"EUROPE50", chaine::europe50},
               {"WGS84(BELGE)", chaine::wgs84_belge}, {"europe50", chaine::wgs84},
               {"", chaine::wgs84},             {"LAMBERT 93", chaine::wgs84}};
    for (const auto &c : cas)
        EXPECT_EQ(chaine_geodesie(c.texte), c.attendue) << c.texte;
}

// The two positions differ only by the E or W letter, so a letter that was ignored would give the
// same point twice and fail one of the bounds.
TEST(geodesie_gps, ouest_du_meridien)
{
    const position_nmea est = nmea("4823.4000", "00429.4000", "E", "0");
    position_nmea ouest = est;
    ouest.est_ouest = "W";
    const QPoint pe = *convertit_position_gps(est, chaine::wgs84);
    const QPoint pw = *convertit_position_gps(ouest, chaine::wgs84);
    // The cone's centre (600 km) is the Paris meridian, 2°20' east of Greenwich.
    EXPECT_GT(pe.x(), 700000);
    // 4.49° west is about 6.8° from the Paris meridian, some 500 km at this latitude, which puts x
    // near 100 km; the eastern point, 2.15° away, falls near 760 km.
    EXPECT_LT(pw.x(), 200000);
    // The northings are not equal although the latitude is: parallels are arcs on the cone, and
    // the point farther from the central meridian comes out about 20 km higher.
    EXPECT_NEAR(pe.y(), pw.y(), 40000);
}

// Fields that give no position: nothing is converted rather than a point thousands of
// kilometres away.
TEST(geodesie_gps, positions_refusees)
{
    // Each case spoils one field of this position. That it converts as it stands shows the refusal
    // comes from that field.
    const position_nmea paris = nmea("4851.3960", "00221.1320", "E", "35");
    ASSERT_TRUE(convertit_position_gps(paris, chaine::wgs84));
    const struct
    {
        const char *quoi;
        // A pointer to the member to overwrite, so one loop serves the fields of both angles, the
        // hemisphere and the altitude.
        QString position_nmea::*champ;
        const char *texte;
    } cas[] = {
        {"hémisphère sud", &position_nmea::nord_sud, "S"},
        {"latitude vide", &position_nmea::latitude, ""},
        {"latitude illisible", &position_nmea::latitude, "48A1.3960"},
        {"latitude à virgule", &position_nmea::latitude, "4851,3960"},
        {"latitude négative", &position_nmea::latitude, "-4851.3960"},
        {"60 minutes", &position_nmea::latitude, "4860.0000"},
        {"pôle", &position_nmea::latitude, "9000.0000"},
        {"longitude vide", &position_nmea::longitude, ""},
        {"longitude 180", &position_nmea::longitude, "18000.0000"},
        {"altitude illisible", &position_nmea::altitude, "35 m"},
    };
    for (const auto &c : cas) {
        // A fresh copy for each case, or the earlier faults would still be there and hide a field
        // that is wrongly accepted.
        position_nmea p = paris;
        p.*c.champ = c.texte;
        EXPECT_FALSE(convertit_position_gps(p, chaine::wgs84)) << c.quoi;
    }
    // An empty altitude is accepted, unlike "35 m": a missing height does not prevent the
    // conversion, an unreadable one does.
    position_nmea sans_altitude = paris;
    sans_altitude.altitude.clear();
    EXPECT_TRUE(convertit_position_gps(sans_altitude, chaine::wgs84));
}

// A round trip through geocentric coordinates must give back longitude, latitude and height, and
// the third argument reports how many turns the latitude took.
TEST(geodesie_gps, iteration_de_la_latitude)
{
    const ellipsoide clarke = ellipsoide_cible(chaine::wgs84);
    int tours = 0;
    const geographiques g = cartesiennes_vers_geographiques(
        geographiques_vers_cartesiennes({0.05L, 0.8L, 100.0L}, clarke), clarke, &tours);
    EXPECT_LT(tours, 10);
    // 1e-9 radian of latitude is about 6 mm on the ground.
    EXPECT_NEAR(double(g.phi), 0.8, 1e-9);
    EXPECT_NEAR(double(g.lambda), 0.05, 1e-12);
    EXPECT_NEAR(double(g.h), 100.0, 1e-3);

    // A point near the Earth's centre, where the iteration does not settle: it stops.
    cartesiennes centre{30000.0L, 0.0L, 30000.0L};
    // Only the count matters here: the coordinates returned for such a point are not looked at.
    cartesiennes_vers_geographiques(centre, clarke, &tours);
    EXPECT_EQ(tours, tours_iteration_max);
}
