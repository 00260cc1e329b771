// Setting up the conversions in a program folder, and the program's systems checked against
// PROJ's own command-line tools: cct on pipelines written here from the published
// parameters (the same three-parameter datum shifts, so they must agree to the centimetre),
// and cs2cs on the EPSG systems (other datum transformations, so a few metres apart).

#include "core/conversion_coordonnees.h"
#include "platform/nombres.h"
#include "platform/tavrex.h"

#include "support/commande_proj.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using tavrex::point;

const QByteArray octets_attendus =
    "Paris=2.2014025\xB0\r\n"
    "Pivot=WGS84\r\n"
    "ED50=European Datum 1950 (ED50),0,ED50,4,0,0,-84,-97,-1174\r\n"
    "WGS84=World Geodetic System 1984 (WGS84),0,WGS84,12,0,0,0,0,0\r\n"
    "LT2E=Lambert Zone II \xE9tendu,4,NTF,-1,6378249.2,6356515,45.5356108\xB0,47.4145652\xB0,"
    "2.2014025\xB0,52g,6e5,2.2e6\r\n"
    "LT72=Lambert 72 Belgique,32,BD72,26,0,0,49.50\xB0,51.10\xB0,4.2124983\xB0,90\xB0,150000.01,"
    "5400088.44\r\n"
    "LT93=Lambert 93,4,RGF93,8,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6\r\n"
    "NTF=Nouvelle Triangulation Fran\xE7" "aise (NTF),0,NTF,-1,6378249.2,6356515,-168,-60,320\r\n"
    "RGF93=R\xE9seau G\xE9od\xE9sique Fran\xE7" "ais 1993 (RGF93),0,RGF93,8,0,0,0,0,0\r\n"
    "BD72=Belgique 1972 (BD72),0,BD72,26,0,0,-125.8,79.9,-100.5\r\n"
    "UTM30=UTM / WGS84 Zone 30 (UTM 30),1,WGS84,12,0,0,0,30,0\r\n"
    "UTM31=UTM / WGS84 Zone 31 (UTM 31),1,WGS84,12,0,0,0,31,0\r\n"
    "UTM32=UTM / WGS84 Zone 32 (UTM 32),1,WGS84,12,0,0,0,32,0\r\n"
    "UTM30E=UTM / ED50 Zone 30 (UTM 30),1,ED50,4,0,0,0,30,0\r\n"
    "UTM31E=UTM / ED50 Zone 31 (UTM 31),1,ED50,4,0,0,0,31,0\r\n"
    "UTM32E=UTM / ED50 Zone 32 (UTM 32),1,ED50,4,0,0,0,32,0\r\n";

struct lieu
{
    const char *nom;
    point p;
};

// One call shape of the programs, with the equivalent cct pipeline and EPSG systems.
struct trajet
{
    const char *source;
    const char *destination;
    bool geographique; // destination in latitude, longitude (degrees)
    QStringList pipeline;
    const char *epsg_source;
    const char *epsg_destination;
    std::vector<lieu> lieux;
};

// Published definitions, in PROJ's own notation.
const QStringList lambert_93 = {"+proj=lcc", "+lat_1=44", "+lat_2=49", "+lat_0=46.5", "+lon_0=3",
                                "+x_0=700000", "+y_0=6600000", "+ellps=GRS80"};
const QStringList lambert_2_etendu = {
    "+proj=lcc",   "+lat_1=45d53'56.108\"", "+lat_2=47d41'45.652\"", "+lat_0=46.8",
    "+lon_0=0",    "+pm=paris",             "+x_0=600000",           "+y_0=2200000",
    "+ellps=clrk80ign"};
const QStringList translation_ntf = {"+proj=helmert", "+x=-168", "+y=-60", "+z=320"};
const QStringList vers_latitude_longitude = {"+proj=unitconvert", "+xy_in=rad", "+xy_out=deg",
                                             "+step", "+proj=axisswap", "+order=2,1"};

// The 1972 Belgian grid: the plain cone about 4°21'24.983" E, then the plane turned by
// 29.2985" about the false origin (its pole, latitude of origin 90°). An affine step here,
// where the layer moves the central meridian instead.
QStringList lambert_72_belge_inverse()
{
    const double a = 29.2985 / 3600.0 * std::numbers::pi / 180.0;
    const auto n = [](double v) { return QString::number(v, 'g', 17); };
    return {"+step", "+inv", "+proj=affine", "+xoff=150000.01", "+yoff=5400088.44",
            "+s11=" + n(std::cos(a)), "+s12=" + n(std::sin(a)), "+s21=" + n(-std::sin(a)),
            "+s22=" + n(std::cos(a)),
            "+step", "+inv", "+proj=lcc", "+lat_1=49d50", "+lat_2=51d10", "+lat_0=90",
            "+lon_0=4d21'24.983\"", "+x_0=0", "+y_0=0", "+ellps=intl"};
}

std::vector<trajet> trajets()
{
    const QStringList debut = {"+proj=pipeline", "+step", "+inv"};
    return {
        {"LT93", "LT2E", false,
         debut + lambert_93 + QStringList{"+step", "+proj=cart", "+ellps=GRS80", "+step", "+inv"}
             + translation_ntf
             + QStringList{"+step", "+inv", "+proj=cart", "+ellps=clrk80ign", "+step"}
             + lambert_2_etendu,
         "EPSG:2154", "EPSG:27572",
         {{"Paris", {652000, 6861000}},
          {"Brest", {146000, 6836000}},
          {"Strasbourg", {1050000, 6841000}},
          {"Nice", {1043000, 6298000}},
          {"Perpignan", {691000, 6178000}}}},
        {"LT2E", "WGS84", true,
         debut + lambert_2_etendu + QStringList{"+step", "+proj=cart", "+ellps=clrk80ign", "+step"}
             + translation_ntf
             + QStringList{"+step", "+inv", "+proj=cart", "+ellps=WGS84", "+step"}
             + vers_latitude_longitude,
         "EPSG:27572", "EPSG:4326",
         {{"Paris", {601000, 2428000}},
          {"Brest", {95000, 2399000}},
          {"Strasbourg", {999000, 2412000}},
          {"Nice", {997000, 1868000}},
          {"Perpignan", {645000, 1744000}}}},
        {"LT72", "WGS84", true,
         QStringList{"+proj=pipeline"} + lambert_72_belge_inverse()
             + QStringList{"+step", "+proj=cart", "+ellps=intl", "+step", "+proj=helmert",
                           "+x=-125.8", "+y=79.9", "+z=-100.5", "+step", "+inv", "+proj=cart",
                           "+ellps=WGS84", "+step"}
             + vers_latitude_longitude,
         "EPSG:31370", "EPSG:4326",
         {{"Bruxelles", {149000, 171000}},
          {"Liège", {235000, 147000}},
          {"Ostende", {49000, 213000}},
          {"Arlon", {254000, 42000}}}},
    };
}

// The first two numbers of each output line of `programme`, fed one "x y" line per point.
std::vector<point> execute(const QString &programme, const QStringList &arguments,
                           const std::vector<lieu> &lieux, const char *suite_ligne)
{
    QByteArray entree;
    for (const lieu &l : lieux)
        entree += QByteArray::number(l.p.x, 'f', 3) + ' ' + QByteArray::number(l.p.y, 'f', 3)
                + suite_ligne + '\n';
    std::vector<point> sorties;
    for (const QPointF &p : execute_proj(programme, arguments, entree, lieux.size()))
        sorties.push_back({p.x(), p.y()});
    return sorties;
}

// Distance in metres; for latitude, longitude pairs, on the sphere of 6371 km.
double ecart_metres(const point &a, const point &b, bool geographique)
{
    if (!geographique)
        return std::hypot(a.x - b.x, a.y - b.y);
    const double metres_par_degre = 6371000.0 * std::numbers::pi / 180.0;
    return metres_par_degre
         * std::hypot(a.x - b.x, (a.y - b.y) * std::cos(a.x * std::numbers::pi / 180.0));
}

} // namespace

// An old or damaged file is replaced; the folder is made when missing.
TEST(conversion_coordonnees, ecrit_le_fichier_des_definitions)
{
    dossier_temporaire dossier;
    EXPECT_FALSE(initialise_conversion(dossier.chemin()).has_value());
    EXPECT_EQ(dossier.lit("temp/QNV_orvel.txt"), octets_attendus);
    EXPECT_EQ(contenu_definitions_conversion(), octets_attendus);

    dossier.ecrit("temp/QNV_orvel.txt", "LT93=ancienne version\r\n");
    EXPECT_FALSE(initialise_conversion(dossier.chemin()).has_value());
    EXPECT_EQ(dossier.lit("temp/QNV_orvel.txt"), octets_attendus);
}

TEST(conversion_coordonnees, dossier_temporaire_impossible)
{
    dossier_temporaire dossier;
    // A file where the program folder should be: temp/ cannot be made inside it.
    const QString repertoire = dossier.ecrit("programme", "pas un dossier");
    EXPECT_EQ(initialise_conversion(repertoire),
              repertoire + QString::fromUtf8("/temp/QNV_orvel.txt non trouvé : le dossier ") + repertoire
                  + QString::fromUtf8("/temp ne peut pas être créé."));
    EXPECT_FALSE(dossier.existe("programme/temp/QNV_orvel.txt"));
}

// temp/ is there but cannot be written to: the message names the file as it is spelt on disk
// and says why.
TEST(conversion_coordonnees, dossier_temporaire_en_lecture_seule)
{
    dossier_temporaire dossier;
    ASSERT_TRUE(QDir().mkpath(dossier.chemin("temp")));
    const dossier_lecture_seule protege(dossier, QStringLiteral("temp"));
    EXPECT_EQ(reponse_du_fils([&] { return reponse(initialise_conversion(dossier.chemin())); }, utilisateur_ordinaire),
              dossier.chemin("temp/QNV_orvel.txt") + QString::fromUtf8(" non trouvé : il ne peut pas être écrit dans le dossier ")
                  + dossier.chemin("temp") + u'.');
    EXPECT_FALSE(dossier.existe("temp/QNV_orvel.txt"));
}

TEST(conversion_coordonnees, accord_avec_cct_et_cs2cs)
{
    dossier_temporaire dossier;
    ASSERT_FALSE(initialise_conversion(dossier.chemin()).has_value());

    for (const trajet &t : trajets()) {
        const std::vector<point> cct = execute("cct", t.pipeline, t.lieux, " 0 0");
        const std::vector<point> cs2cs = execute(
            "cs2cs", {"-f", "%.10f", t.epsg_source, t.epsg_destination}, t.lieux, "");
        for (size_t i = 0; i < t.lieux.size(); ++i) {
            const lieu &l = t.lieux[i];
            const std::string quoi = std::string(t.source) + " -> " + t.destination + ", " + l.nom;
            point q;
            ASSERT_TRUE(t.geographique
                            ? tavrex::Conversion(l.p, t.source, 5, 0, q, t.destination, 2, 1, 2)
                            : tavrex::Conversion(l.p, t.source, 5, 0, q, t.destination, 5, 0, 0))
                << quoi;
            EXPECT_LT(ecart_metres(q, cct[i], t.geographique), 0.01) << quoi;
            EXPECT_LT(ecart_metres(q, cs2cs[i], t.geographique), 5.0) << quoi;
        }
    }
}

// The inverse paths: projected to projected across datums, and from latitude, longitude.
TEST(conversion_coordonnees, aller_retour)
{
    dossier_temporaire dossier;
    ASSERT_FALSE(initialise_conversion(dossier.chemin()).has_value());

    for (const trajet &t : trajets()) {
        const int unite = t.geographique ? 2 : 5;
        const int ordre = t.geographique ? 1 : 0;
        for (const lieu &l : t.lieux) {
            const std::string quoi = std::string(t.source) + " <-> " + t.destination + ", " + l.nom;
            point aller, retour;
            ASSERT_TRUE(tavrex::Conversion(l.p, t.source, 5, 0, aller, t.destination, unite, ordre, 0));
            ASSERT_TRUE(tavrex::Conversion(aller, t.destination, unite, ordre, retour, t.source, 5, 0, 0));
            EXPECT_NEAR(retour.x, l.p.x, 1e-3) << quoi;
            EXPECT_NEAR(retour.y, l.p.y, 1e-3) << quoi;
        }
    }
}
