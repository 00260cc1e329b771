/*
 * Checks GPS trace files from name to disk: a road and sheet give a file name, the name gives a
 * path in the year's folder, and the path is written and read as packed 17-byte points. The round
 * trip compares raw bytes, so the record layout is tested along with the values. Failures come
 * back as an optional message, where nullopt means success, while a cut point is only a warning.
 */
#include "base/traces_gps.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <limits>

namespace {

enreg_point_gps point(std::int32_t x, std::int32_t y, float pk)
{
    // Zeroed first, so that a field not set below has a known value in the byte comparisons.
    enreg_point_gps p{};
    p.x = x;
    p.y = y;
    p.hdop = 0.9f;
    p.qualite = '1';
    p.pk_metres = pk;
    return p;
}

} // namespace

TEST(traces_gps, noms_construits_ou_refuses)
{
    // A nullopt name is a refusal. The sheet must be two digits from 01 to 99; "/1" is tried
    // because '/' comes just before '0' in ASCII.
    struct Cas { QByteArray voie, feuille; std::optional<QString> nom; };
    const Cas cas[] = {
        {"AB1", "01", QStringLiteral("AB1_01.gps")},
        {"\xC9GL", "99", QString::fromUtf16(u"ÉGL_99.gps")},
        {"ab_c", "10", QStringLiteral("ab_c_10.gps")},
        {"ABCDEF", "01", std::nullopt},
        {"", "01", std::nullopt},
        {"..", "01", std::nullopt},
        {"../x", "01", std::nullopt},
        {"a/b", "01", std::nullopt},
        {"a\\b", "01", std::nullopt},
        {"A B", "01", std::nullopt},
        {"AB", "00", std::nullopt},
        {"AB", "1", std::nullopt},
        {"AB", "/1", std::nullopt},
        {"AB", "..", std::nullopt},
        {"AB", "100", std::nullopt},
    };
    // The road is shown in hex because its bytes, such as C9, need not be valid UTF-8.
    for (const auto &c : cas)
        EXPECT_EQ(nom_trace_gps(c.voie, c.feuille), c.nom)
            << c.voie.toHex().constData() << " / " << c.feuille.constData();
    EXPECT_EQ(nom_trace_gps("AB1", "01", sorte_trace::demi_coupure), QStringLiteral("AB1_01.gpk"));
}

TEST(traces_gps, chemin_dans_leves_gps_sans_egard_a_la_casse)
{
    dossier_temporaire dossier;
    ASSERT_TRUE(QDir().mkpath(dossier.chemin("2003/LEVESgps")));
    dossier.ecrit("2003/LEVESgps/ab1_01.GPS", "");

    // The file of another spelling is the trace; an absent one keeps the built name, inside
    // the folder found on disk.
    EXPECT_EQ(chemin_trace_gps(dossier.chemin("2003"), "AB1", "01"), dossier.chemin("2003/LEVESgps/ab1_01.GPS"));
    EXPECT_EQ(chemin_trace_gps(dossier.chemin("2003"), "AB1", "02", sorte_trace::demi_coupure),
              dossier.chemin("2003/LEVESgps/AB1_02.gpk"));
    // A name that nom_trace_gps refuses gives no path either.
    EXPECT_EQ(chemin_trace_gps(dossier.chemin("2003"), "..", "01"), std::nullopt);
}

TEST(traces_gps, aller_retour_et_fichiers_abimes)
{
    dossier_temporaire dossier;
    ASSERT_TRUE(QDir().mkpath(dossier.chemin("levesGPS")));
    const QString chemin = dossier.chemin("levesGPS/AB_01.gps");
    const std::vector<enreg_point_gps> points = {point(-1, 2, 1500.0f), point(600000, -2400000, 1512.5f),
                                                 point(3, 4, 0.0f)};
    ASSERT_EQ(ecrit_trace_gps(chemin, points), std::nullopt);
    const QByteArray octets = dossier.lit("levesGPS/AB_01.gps");
    ASSERT_EQ(octets.size(), 3 * 17);
    // Little-endian: 600000 is 000927C0, stored c0 27 09 00, and -2400000 is FFDB6100, stored 00
    // 61 db ff.
    EXPECT_EQ(octets.mid(17, 8).toHex(), "c0270900" "0061dbff"); // second point's X, Y

    std::vector<enreg_point_gps> lus;
    ASSERT_EQ(lit_trace_gps(chemin, lus), std::nullopt);
    ASSERT_EQ(lus.size(), 3u);
    EXPECT_EQ(std::memcmp(lus.data(), points.data(), 3 * 17), 0);

    ASSERT_EQ(ecrit_trace_gps(chemin, {}), std::nullopt); // an empty trace is a file of no point
    // lus still holds three points here, so an empty result shows that reading replaces the old
    // contents.
    ASSERT_EQ(lit_trace_gps(chemin, lus), std::nullopt);
    EXPECT_TRUE(lus.empty());

    // Damaged traces give their whole points as they stand; a point cut short is left out
    // with a warning.
    struct Cas { const char *nom; QByteArray contenu; qsizetype points; std::optional<QString> avertissement; };
    QByteArray nan = octets;
    const float pas_un_nombre = std::numeric_limits<float>::quiet_NaN();
    // Byte 2 * 17 + 13 = 47 starts the last four bytes of the third point, its pk_metres.
    std::memcpy(nan.data() + 2 * 17 + 13, &pas_un_nombre, 4);
    const QString abime = dossier.chemin("levesGPS/abime.gps");
    // Dropping one of the 51 bytes leaves 50: two whole points, 34 bytes, and the 16 left over
    // that the warning reports.
    const Cas cas[] = {
        {"point coupe", octets.chopped(1), 2, message_point_incomplet(abime, 16)},
        {"distance non finie", nan, 3, std::nullopt},
    };
    for (const auto &c : cas) {
        dossier.ecrit("levesGPS/abime.gps", c.contenu);
        // Declared inside the loop so that the first case's warning cannot pass for one from the
        // second.
        std::optional<QString> avertissement;
        ASSERT_EQ(lit_trace_gps(abime, lus, &avertissement), std::nullopt) << c.nom;
        EXPECT_EQ(avertissement, c.avertissement) << c.nom;
        ASSERT_EQ(qsizetype(lus.size()), c.points) << c.nom;
        // Compared as bytes because a NaN never equals itself as a float.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(lus.data()), c.points * 17), c.contenu.first(c.points * 17))
            << c.nom;
    }
    EXPECT_EQ(lit_trace_gps(dossier.chemin("levesGPS/absent.gps"), lus),
              message_fichier_absent(dossier.chemin("levesGPS/absent.gps")));

    // No levesGPS folder: refused, nothing created.
    const QString ailleurs = dossier.chemin("2004/levesGPS/AB_01.gps");
    EXPECT_EQ(ecrit_trace_gps(ailleurs, points), message_echec_ecriture(ailleurs));
    EXPECT_FALSE(dossier.existe("2004"));

    // A full disk: the trace written before stays whole.
    ASSERT_EQ(ecrit_trace_gps(chemin, points), std::nullopt);
    // One point, 17 bytes against the 51 already at chemin, so the two traces differ in length as
    // well as in values.
    const std::vector<enreg_point_gps> autre = {point(7, 8, 1.0f)};
    EXPECT_TRUE(ecriture_refusee(dossier.chemin(), [&] { return reponse(ecrit_trace_gps(chemin, autre)); },
                                 message_echec_ecriture(chemin)));
}
