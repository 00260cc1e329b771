// The import of commune names from a MapInfo text table: which fields are read with and
// without the Lambert 93 conversion, the line that ends an import, duplicates, the 1400
// limit, and the conversion against PROJ's cs2cs.

#include "cartography/import_communes.h"

#include "core/conversion_coordonnees.h"

#include "support/champ_packe.h"
#include "support/commande_proj.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands for the conversion: shifts by a known amount so that the fields it was given show.
std::optional<QPointF> decale(QPointF p)
{
    return QPointF(p.x() + 0.4, p.y() - 1000000.6);
}

const QString chemin = QStringLiteral("/donnees/communes.txt");

} // namespace

TEST(import_communes, champs_lus_selon_la_reponse)
{
    // 12 fields: the Lambert II étendu ones at 2, 5, 6, the Lambert 93 ones at 8, 11, 12.
    const QByteArray contenu = "1\t\"Aubagne\"\tx\tx\t600100\t2400200\tx\t\"AUBAGNE\"\tx\tx\t900100\t7400200\r\n"
                               "2\t\"L'\xC9glise-sur-Mer et ses environs\"\tx\tx\t-5\t+7\tx\t\"B\"\tx\tx\t1\t2\r\n";
    const resultat_import_communes non = lit_import_communes(contenu, chemin, false, decale, 1400, {});
    ASSERT_FALSE(non.erreur) << non.erreur->toStdString();
    ASSERT_EQ(non.communes.size(), 2u);
    EXPECT_EQ(non.communes[0].nom, "Aubagne");
    EXPECT_EQ(valeur_de(non.communes[0].X), 600100);
    EXPECT_EQ(valeur_de(non.communes[0].Y), 2400200);
    // The name cut to 27 bytes, accents as Windows-1252 bytes.
    EXPECT_EQ(non.communes[1].nom, QByteArray("L'\xC9glise-sur-Mer et ses env"));
    EXPECT_EQ(valeur_de(non.communes[1].X), -5);
    EXPECT_EQ(valeur_de(non.communes[1].Y), 7);

    const resultat_import_communes oui = lit_import_communes(contenu, chemin, true, decale, 1400, {});
    ASSERT_FALSE(oui.erreur);
    ASSERT_EQ(oui.communes.size(), 2u);
    EXPECT_EQ(oui.communes[0].nom, "AUBAGNE");
    EXPECT_EQ(valeur_de(oui.communes[0].X), 900100);   // 900100.4 rounded
    EXPECT_EQ(valeur_de(oui.communes[0].Y), 6400199);  // 6400199.4 rounded
    EXPECT_EQ(oui.communes[1].nom, "B");
}

TEST(import_communes, ligne_qui_arrete_l_import)
{
    const QByteArray bonne = "1\t\"A\"\tx\tx\t10\t20\n";
    struct Cas
    {
        const char *nom;
        QByteArray ligne;
        QString message;
    };
    const Cas cas[] = {
        {"trop peu de champs", "2\t\"B\"\tx\tx\t10\n", message_import_champs_manquants(chemin, 3, 6, 5)},
        {"ligne sans tabulation", "Aubagne 10 20\n", message_import_champs_manquants(chemin, 3, 6, 1)},
        {"nombre décimal", "2\t\"B\"\tx\tx\t10.5\t20\n", message_import_nombre(chemin, 3, "10.5")},
        {"nombre vide", "2\t\"B\"\tx\tx\t10\t\n", message_import_nombre(chemin, 3, "")},
        {"lettres", "2\t\"B\"\tx\tx\t10\tdouze\n", message_import_nombre(chemin, 3, "douze")},
        {"hors 32 bits", "2\t\"B\"\tx\tx\t3000000000\t1\n", message_import_nombre(chemin, 3, "3000000000")},
    };
    for (const Cas &c : cas) {
        // The objects before the line stay; nothing after it is read.
        const QByteArray contenu = bonne + "\r\n" + c.ligne + "3\t\"C\"\tx\tx\t1\t2\n";
        const resultat_import_communes r = lit_import_communes(contenu, chemin, false, decale, 1400, {});
        ASSERT_TRUE(r.erreur) << c.nom;
        EXPECT_EQ(*r.erreur, c.message) << c.nom;
        ASSERT_EQ(r.communes.size(), 1u) << c.nom;
        EXPECT_EQ(r.communes[0].nom, "A") << c.nom;
    }
    EXPECT_EQ(message_import_nombre(chemin, 3, "10.5"),
              "Fichier /donnees/communes.txt, ligne 3 : \"10.5\" n'est pas un nombre entier. "
              "Import arrêté à cette ligne.");

    // A conversion that fails ends the import at its line too.
    const auto echoue = [](QPointF) -> std::optional<QPointF> { return std::nullopt; };
    const resultat_import_communes r = lit_import_communes(
        "1\t\"A\"\tx\tx\t10\t20\tx\t\"A\"\tx\tx\t1\t2\n", chemin, true, echoue, 1400, {});
    EXPECT_EQ(r.erreur, message_import_conversion(chemin, 1));
    EXPECT_TRUE(r.communes.empty());
}

// A converted position is stored in 32 bits: one that rounds outside them cannot be stored
// and ends the import as a failed conversion does, rather than being kept wrapped.
TEST(import_communes, position_convertie_hors_32_bits_refusee)
{
    struct Cas
    {
        const char *nom;
        double x;
        double y;
        std::optional<std::int32_t> x_stocke; // nullopt: refused
    };
    constexpr double infini = std::numeric_limits<double>::infinity();
    const Cas cas[] = {
        {"plus grand entier", 2147483647.4, 7, 2147483647},
        {"plus petit entier", -2147483648.4, 7, INT32_MIN},
        {"arrondi au-delà", 2147483647.5, 7, std::nullopt},
        {"arrondi en deçà", -2147483648.6, 7, std::nullopt},
        {"au-delà de 64 bits", 1e20, 7, std::nullopt},
        {"ordonnée au-delà", 7, 4294967296.0, std::nullopt},
        {"infini", -infini, 7, std::nullopt},
        {"pas un nombre", std::nan(""), 7, std::nullopt},
    };
    for (const Cas &c : cas) {
        const auto conversion = [&c](QPointF) -> std::optional<QPointF> { return QPointF(c.x, c.y); };
        const resultat_import_communes r = lit_import_communes(
            "1\t\"A\"\tx\tx\t0\t0\tx\t\"A\"\tx\tx\t1\t2\n", chemin, true, conversion, 1400, {});
        if (c.x_stocke) {
            ASSERT_FALSE(r.erreur) << c.nom;
            ASSERT_EQ(r.communes.size(), 1u) << c.nom;
            EXPECT_EQ(valeur_de(r.communes[0].X), *c.x_stocke) << c.nom;
            EXPECT_EQ(valeur_de(r.communes[0].Y), 7) << c.nom;
        } else {
            EXPECT_EQ(r.erreur, message_import_conversion(chemin, 1)) << c.nom;
            EXPECT_TRUE(r.communes.empty()) << c.nom;
        }
    }
}

TEST(import_communes, doublons_et_limite)
{
    const QByteArray contenu = "1\t\"A\"\tx\tx\t1\t1\n2\t\"B\"\tx\tx\t2\t2\n3\t\"A\"\tx\tx\t3\t3\n"
                               "4\t\"C\"\tx\tx\t4\t4\n5\t\"D\"\tx\tx\t5\t5\n";
    // Already in the layer, or met before in the file: skipped.
    const resultat_import_communes r = lit_import_communes(contenu, chemin, false, decale, 1400, {"C"});
    ASSERT_EQ(r.communes.size(), 3u);
    EXPECT_EQ(r.communes[0].nom, "A");
    EXPECT_EQ(r.communes[1].nom, "B");
    EXPECT_EQ(r.communes[2].nom, "D");
    EXPECT_FALSE(r.limite_atteinte);

    // Room for two: the third new name finds the layer full.
    const resultat_import_communes plein = lit_import_communes(contenu, chemin, false, decale, 2, {});
    EXPECT_EQ(plein.communes.size(), 2u);
    EXPECT_TRUE(plein.limite_atteinte);
    EXPECT_FALSE(plein.erreur);
    // Exactly full at the file's end: no message.
    EXPECT_FALSE(lit_import_communes(contenu, chemin, false, decale, 4, {}).limite_atteinte);
}

// The coordinate layer shifts the datum by NTF's three published translations; EPSG's own
// path (cs2cs EPSG:2154 EPSG:27572) goes through IGN's grid, which differs from them by one
// to two metres over France. Both are checked: the same three translations to the
// centimetre, EPSG's grid within a few metres.
TEST(import_communes, lambert93_vers_lambert2e_comme_cs2cs)
{
    dossier_temporaire d;
    ASSERT_FALSE(initialise_conversion(d.chemin()).has_value());
    const QPointF lieux[] = {{652000, 6862000}, {893000, 6247000}, {351000, 6790000}, {1045000, 6290000}};
    QByteArray entree;
    for (const QPointF &p : lieux)
        entree += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
    const QStringList lambert93 = QStringLiteral(
        "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80 "
        "+towgs84=0,0,0 +units=m").split(u' ');
    const QStringList lambert2e = QStringLiteral(
        "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000 "
        "+a=6378249.2 +b=6356515 +towgs84=-168,-60,320,0,0,0,0 +pm=paris +units=m").split(u' ');
    const std::vector<QPointF> trois_translations = execute_proj(
        "cs2cs", QStringList{"-f", "%.4f"} + lambert93 + QStringList{"+to"} + lambert2e, entree,
        std::size(lieux));
    const std::vector<QPointF> epsg =
        execute_proj("cs2cs", {"-f", "%.4f", "EPSG:2154", "EPSG:27572"}, entree, std::size(lieux));
    for (std::size_t i = 0; i < std::size(lieux); ++i) {
        const std::optional<QPointF> q = lambert93_vers_lambert2e(lieux[i]);
        ASSERT_TRUE(q) << i;
        const auto ecart = [&](QPointF r) { return std::hypot(q->x() - r.x(), q->y() - r.y()); };
        EXPECT_LT(ecart(trois_translations[i]), 0.05) << i;
        EXPECT_LT(ecart(epsg[i]), 3.0) << i;
    }
}
