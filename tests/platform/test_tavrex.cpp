// The coordinate layer on small definitions files of its own: how fields and angles are
// read, what a damaged file gives, and when a conversion is refused. Agreement with PROJ's
// own tools on the program's real systems is checked in tests/core.

#include "platform/tavrex.h"

#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using tavrex::point;

// The pivot datum and a Lambert 93-like cone on it: (3°, 46°30') is (700000, 6600000).
const QByteArray entete = "Pivot=WGS84\r\n"
                          "WGS84=World Geodetic System 1984 (WGS84),0,WGS84,12,0,0,0,0,0\r\n";
// After the name come the label, type, datum, ellipsoid, two axes, two standard parallels, central
// meridian, latitude of origin, x0 and y0. The byte 0xB0 is the degree sign in a one-byte
// encoding, not UTF-8. There is no line ending here: fichier_avec or the caller adds it.
const QByteArray ligne_cone = "L=Lambert essai,4,WGS84,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6";

// Several lines must come joined by CR LF, without a last one, which is added here.
QByteArray fichier_avec(const QByteArray &lignes)
{
    return entete + lignes + "\r\n";
}

// Sets up `cle` from `octets` written into `dossier`; the InitRegistre result.
int installe(const dossier_temporaire &dossier, const QString &cle, const QByteArray &octets)
{
    // The file is named after the key, so setting up the same key again in the same folder writes
    // to the same path.
    return tavrex::InitRegistre(cle, dossier.ecrit(cle + ".txt", octets));
}

// Put in a destination before a call that should fail; no conversion here is expected to give
// these values.
constexpr point intact{-1.0, -2.0};

// Exact comparison is right here: a refused conversion must not write to the point at all.
bool intacte(const point &p)
{
    return p.x == intact.x && p.y == intact.y;
}

} // namespace

// The central meridian of each system is written in one notation; a point on it lands
// exactly on x0, which pins the angle read to about 1e-11 degree.
TEST(tavrex, notations_des_angles)
{
    struct Cas { const char *notation; double degres; };
    // Packed digits are read by position: 2.2014025 is 2° 20' 14.025", about 2.33723°. A grade is
    // 0.9 degree, so 52g is 46.8°. Taking 46.3 for 46°03' would move the meridian by 0.45°, tens
    // of kilometres on the cone, far beyond the tolerance.
    const Cas cas[] = {
        {"2.2014025\xB0", 2.0 + 20.0 / 60.0 + 14.025 / 3600.0}, // DD.MMSSsss
        {"46.30\xB0", 46.5},                                    // minutes only
        {"46.3\xB0", 46.5},                                     // 46.3 is 46.30, not 46°03'
        {"4.2124983\xB0", 4.0 + 21.0 / 60.0 + 24.983 / 3600.0},
        {"44\xB0", 44.0},
        {"-1.3015\xB0", -(1.0 + 30.0 / 60.0 + 15.0 / 3600.0)},  // west of Greenwich
        {"52g", 46.8},
        {"-5.5g", -4.95},
        {"3.5", 3.5}, // a bare number is decimal degrees, not packed
    };
    // One file holds a system per notation, S0 to S8, alike but for the central meridian; a
    // notation that is not accepted therefore fails the set-up for all of them.
    QByteArray lignes = entete;
    for (size_t i = 0; i < std::size(cas); ++i)
        lignes += "S" + QByteArray::number(qulonglong(i)) + "=essai,4,WGS84,12,0,0,44\xB0,49\xB0,"
                + cas[i].notation + ",46.30\xB0,7e5,6.6e6\r\n";
    dossier_temporaire dossier;
    ASSERT_EQ(installe(dossier, "notations", lignes), tavrex::init_reussie);

    for (size_t i = 0; i < std::size(cas); ++i) {
        // Latitude 46.5 is the latitude of origin, so y must come out as y0 while x tests the
        // meridian.
        point q;
        ASSERT_TRUE(tavrex::Conversion({cas[i].degres, 46.5}, "WGS84", 2, 0, q,
                                       "S" + QString::number(i), 5, 0, 0))
            << cas[i].notation;
        EXPECT_NEAR(q.x, 700000.0, 1e-5) << cas[i].notation;
        EXPECT_NEAR(q.y, 6600000.0, 1e-5) << cas[i].notation;
    }
}

// The order codes: 0 gives x (longitude) first, 1 latitude first, on either side.
TEST(tavrex, ordre_des_coordonnees)
{
    dossier_temporaire dossier;
    ASSERT_EQ(installe(dossier, "ordre", fichier_avec(ligne_cone)), tavrex::init_reussie);

    struct Cas { const char *quoi; point p; const char *source; int unite_source, ordre_source;
                 const char *destination; int unite_destination, ordre_destination; point attendu; };
    // In these calls unit 2 goes with degrees and unit 5 with metres. The order code applies to
    // metres too: with 1, the northing 6600000 is in x and the easting 700000 in y.
    const Cas cas[] = {
        {"longitude d'abord", {3.0, 46.5}, "WGS84", 2, 0, "L", 5, 0, {700000.0, 6600000.0}},
        {"latitude d'abord", {46.5, 3.0}, "WGS84", 2, 1, "L", 5, 0, {700000.0, 6600000.0}},
        {"vers latitude, longitude", {700000.0, 6600000.0}, "L", 5, 0, "WGS84", 2, 1, {46.5, 3.0}},
        {"vers longitude, latitude", {700000.0, 6600000.0}, "L", 5, 0, "WGS84", 2, 0, {3.0, 46.5}},
        {"nord d'abord en mètres", {6600000.0, 700000.0}, "L", 5, 1, "WGS84", 2, 0, {3.0, 46.5}},
    };
    for (const Cas &c : cas) {
        point q;
        ASSERT_TRUE(tavrex::Conversion(c.p, c.source, c.unite_source, c.ordre_source, q,
                                       c.destination, c.unite_destination, c.ordre_destination, 2))
            << c.quoi;
        // The same tolerance serves both units: a micrometre in metres, about a decimetre on the
        // ground in degrees.
        EXPECT_NEAR(q.x, c.attendu.x, 1e-6) << c.quoi;
        EXPECT_NEAR(q.y, c.attendu.y, 1e-6) << c.quoi;
    }
}

// A file that cannot be read or does not parse leaves the key empty: the conversions that
// worked before it fail and leave their destination alone.
TEST(tavrex, fichier_absent_ou_endommage)
{
    struct Cas { const char *quoi; QByteArray octets; int attendu; };
    // Each damaged entry breaks one rule of an otherwise good file. Sixty minutes or seconds are
    // refused, not carried over: 2.60 does not become 3°. A constant such as Paris does not count
    // as a system. The parallels 45° and -45° are well formed, but their cone degenerates, so the
    // refusal comes from PROJ and has its own code.
    const Cas cas[] = {
        {"fins de ligne LF, libellé accentué",
         "Pivot=WGS84\nWGS84=G\xE9od\xE9sique,0,WGS84,12,0,0,0,0,0\n" + ligne_cone + "\n",
         tavrex::init_reussie},
        {"fichier vide", "", tavrex::init_fichier_endommage},
        {"constantes seules", "Pivot=WGS84\r\nParis=2.2014025\xB0\r\n", tavrex::init_fichier_endommage},
        {"ligne sans =", fichier_avec("L Lambert essai,4,WGS84,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"type inconnu", fichier_avec("L=essai,7,WGS84,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"ellipsoïde inconnu", fichier_avec("L=essai,4,WGS84,5,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"a plus petit que b", fichier_avec("L=essai,4,WGS84,-1,6356515,6378249.2,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"ligne tronquée", fichier_avec("L=essai,4,WGS84,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5"),
         tavrex::init_fichier_endommage},
        {"datum absent", fichier_avec("L=essai,4,NTF,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"60 minutes", fichier_avec("L=essai,4,WGS84,12,0,0,44\xB0,49\xB0,2.60\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"60 secondes", fichier_avec("L=essai,4,WGS84,12,0,0,44\xB0,49\xB0,2.0060\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"angle illisible", fichier_avec("L=essai,4,WGS84,12,0,0,44\xB0,49\xB0,2.2a\xB0,46.30\xB0,7e5,6.6e6"),
         tavrex::init_fichier_endommage},
        {"nombre illisible", fichier_avec("L=essai,4,WGS84,12,0,0,44\xB0,49\xB0,3\xB0,46.30\xB0,7e5m,6.6e6"),
         tavrex::init_fichier_endommage},
        {"zone UTM 61", fichier_avec("U=essai,1,WGS84,12,0,0,0,61,0"), tavrex::init_fichier_endommage},
        {"nom en double", fichier_avec(ligne_cone + "\r\n" + ligne_cone), tavrex::init_fichier_endommage},
        {"pivot inconnu", "Pivot=ETRS89\r\nWGS84=W,0,WGS84,12,0,0,0,0,0\r\n" + ligne_cone + "\r\n",
         tavrex::init_fichier_endommage},
        {"parallèles opposés", fichier_avec("L=essai,4,WGS84,12,0,0,45\xB0,-45\xB0,3\xB0,0\xB0,7e5,6.6e6"),
         tavrex::init_proj_refuse},
    };
    dossier_temporaire dossier;
    const QByteArray bon = fichier_avec(ligne_cone);
    for (const Cas &c : cas) {
        // The good file is set up again before each case, since the case before may have emptied
        // the key.
        ASSERT_EQ(installe(dossier, "endommage", bon), tavrex::init_reussie) << c.quoi;
        point q = intact;
        ASSERT_TRUE(tavrex::Conversion({3.0, 46.5}, "WGS84", 2, 0, q, "L", 5, 0, 0)) << c.quoi;

        EXPECT_EQ(installe(dossier, "endommage", c.octets), c.attendu) << c.quoi;
        // The conversion that just worked wrote to q, so the marker is put back before checking
        // that a failure leaves it alone.
        q = intact;
        const bool converti = tavrex::Conversion({3.0, 46.5}, "WGS84", 2, 0, q, "L", 5, 0, 0);
        EXPECT_EQ(converti, c.attendu == tavrex::init_reussie) << c.quoi;
        if (!converti) {
            EXPECT_TRUE(intacte(q)) << c.quoi;
        }
    }

    // Nothing has written absent.txt: a file that cannot be opened gets a different code from one
    // that opens but does not parse.
    EXPECT_EQ(tavrex::InitRegistre("endommage", dossier.chemin("absent.txt")),
              tavrex::init_fichier_illisible);
    point q = intact;
    EXPECT_FALSE(tavrex::Conversion({3.0, 46.5}, "WGS84", 2, 0, q, "L", 5, 0, 0));
    EXPECT_TRUE(intacte(q));
}

TEST(tavrex, conversion_refusee)
{
    dossier_temporaire dossier;
    // Paris is in the file as a constant, so the case that uses it as a source tests the kind of
    // entry, not a missing name.
    ASSERT_EQ(installe(dossier, "refus", fichier_avec(ligne_cone + "\r\nParis=2.2014025\xB0")),
              tavrex::init_reussie);

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Cas { const char *quoi; point p; const char *source; int unite_source, ordre_source;
                 const char *destination; int unite_destination, ordre_destination; };
    // Names must match exactly: "WGS 84" with a space is unknown. With order 1 the latitude is in
    // x, so {95, 3} lies beyond the pole. A unit that does not suit its system is refused, not
    // converted.
    const Cas cas[] = {
        {"source inconnue", {7e5, 6.6e6}, "LT94", 5, 0, "WGS84", 2, 1},
        {"destination inconnue", {7e5, 6.6e6}, "L", 5, 0, "WGS 84", 2, 1},
        {"une constante n'est pas un système", {2.0, 48.0}, "Paris", 2, 0, "L", 5, 0},
        {"mètres pour un datum", {7e5, 6.6e6}, "L", 5, 0, "WGS84", 5, 0},
        {"degrés pour une projection", {3.0, 46.5}, "L", 2, 0, "WGS84", 2, 0},
        {"ordre inconnu", {7e5, 6.6e6}, "L", 5, 2, "WGS84", 2, 1},
        {"coordonnée non finie", {nan, 6.6e6}, "L", 5, 0, "WGS84", 2, 1},
        {"latitude au-delà du pôle", {95.0, 3.0}, "WGS84", 2, 1, "L", 5, 0},
    };
    for (const Cas &c : cas) {
        point q = intact;
        EXPECT_FALSE(tavrex::Conversion(c.p, c.source, c.unite_source, c.ordre_source, q,
                                        c.destination, c.unite_destination, c.ordre_destination, 2))
            << c.quoi;
        EXPECT_TRUE(intacte(q)) << c.quoi;
    }

    // A key never set up, as before any InitRegistre.
    EXPECT_EQ(tavrex::ChargeRegistre("jamais installée"), 1);
    // This conversion fails only because the selected key has no systems; the same call succeeds
    // below once "refus" is selected again, without a new set-up.
    point q = intact;
    EXPECT_FALSE(tavrex::Conversion({7e5, 6.6e6}, "L", 5, 0, q, "WGS84", 2, 1, 2));
    EXPECT_TRUE(intacte(q));
    EXPECT_EQ(tavrex::ChargeRegistre("refus"), 0);
    EXPECT_TRUE(tavrex::Conversion({7e5, 6.6e6}, "L", 5, 0, q, "WGS84", 2, 1, 2));
}

// Transformations are kept between calls: they must follow the selected key and a new
// set-up of it.
TEST(tavrex, chaque_cle_garde_ses_systemes)
{
    dossier_temporaire dossier;
    const QByteArray x0_7e5 = fichier_avec(ligne_cone);
    QByteArray x0_8e5 = x0_7e5;
    // The commas keep the replacement to the x0 field, so the two files differ only by the false
    // easting.
    x0_8e5.replace(",7e5,", ",8e5,");
    // On the central meridian x equals x0, so the result tells which definitions answered: 7e5 or
    // 8e5. EXPECT is used because a fatal assertion cannot return from a lambda that gives a
    // value.
    const auto x_du_meridien = [] {
        point q;
        EXPECT_TRUE(tavrex::Conversion({3.0, 46.5}, "WGS84", 2, 0, q, "L", 5, 0, 0));
        return q.x;
    };

    ASSERT_EQ(installe(dossier, "cle_a", x0_7e5), tavrex::init_reussie);
    EXPECT_DOUBLE_EQ(x_du_meridien(), 7e5);
    // InitRegistre also selects the key it sets up, so no ChargeRegistre is needed here. A
    // transformation kept by system names alone would still give 7e5.
    ASSERT_EQ(installe(dossier, "cle_b", x0_8e5), tavrex::init_reussie);
    EXPECT_DOUBLE_EQ(x_du_meridien(), 8e5);
    EXPECT_EQ(tavrex::ChargeRegistre("cle_a"), 0);
    EXPECT_DOUBLE_EQ(x_du_meridien(), 7e5);
    // The key and the names stay the same and only the contents change: transformations kept from
    // the first set-up of cle_a must be dropped, or x would stay at 7e5.
    ASSERT_EQ(installe(dossier, "cle_a", x0_8e5), tavrex::init_reussie);
    EXPECT_DOUBLE_EQ(x_du_meridien(), 8e5);
}
