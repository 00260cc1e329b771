/*
 * Checks how map layers (18-byte segments) and dressing objects (266-byte records) are written to
 * and read from a folder, and how dressing fonts are kept as keys in configur.ini. The file tests
 * assemble bytes by hand, call a reader or writer with a temporary folder and a layer type, then
 * compare the file or the vector. These functions return an optional message, empty on success,
 * which is why success is tested with ASSERT_FALSE; a cut file still succeeds, with a warning. The
 * round trip of a font goes through the shared globals of u_cotyva.
 */
#include "base/fichiers_couches.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "platform/fichier_ini.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Shifts the value as unsigned, so a negative coordinate gives its two's complement bytes, lowest
// first: -1 becomes FF FF FF FF and 600000 (0x000927C0) becomes C0 27 09 00.
QByteArray le32(std::int32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray le16(std::uint16_t v)
{
    // The first byte is made a QByteArray so that + joins bytes; two plain chars would be added as
    // integers. 3550 (0x0DDE) gives DE 0D.
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

enreg_habillage objet(std::int32_t x, std::int32_t y, std::int16_t angle, QByteArrayView texte,
                      std::uint8_t couleur = 0, std::uint16_t taille = 0)
{
    enreg_habillage h;
    h.X = x;
    h.Y = y;
    h.angle = angle;
    h.texte.affecte(texte);
    h.couleur = couleur;
    h.taille = taille;
    return h;
}

} // namespace

// Bytes on disk assembled by hand: the attribute is written FF FF whatever the caller held,
// coordinates are little-endian and signed.
TEST(fichiers_couches, segments_octet_pour_octet)
{
    dossier_temporaire dossier;
    enreg_segment_couche a;
    a.X1 = 600000;
    a.Y1 = 2400000;
    a.X2 = -1;
    a.Y2 = 0x01020304;
    a.attribut = 0; // not what the format writes
    enreg_segment_couche b;
    b.X1 = -600000;
    b.Y1 = 7;
    ASSERT_FALSE(ecrit_couche(dossier.chemin(), type_couche::routes, std::vector{a, b}));

    const QByteArray attendu = le32(600000) + le32(2400000) + le32(-1) + le32(0x01020304) + "\xFF\xFF"
                               + le32(-600000) + le32(7) + le32(0) + le32(0) + "\xFF\xFF";
    EXPECT_EQ(dossier.lit("cart_ign.qnv").toHex(' '), attendu.toHex(' '));

    std::vector<enreg_segment_couche> lus;
    ASSERT_FALSE(lit_couche(dossier.chemin(), type_couche::routes, lus));
    // Changed only after the write: a held 0 when it was saved, so the comparison below fails if
    // the writer stores the caller's attribute. Nothing is set on b, whose default attribute must
    // already be -1.
    a.attribut = -1;
    EXPECT_EQ(octets_de(lus), octets_de(std::vector{a, b}));
}

TEST(fichiers_couches, habillage_octet_pour_octet)
{
    dossier_temporaire dossier;
    enreg_habillage h = objet(-12, 2400001, 3550, "\xC9glise", 27, 300);
    h.reserve.fill(0xAA); // the writer zeroes it
    ASSERT_FALSE(ecrit_habillage(dossier.chemin(), type_habillage::symboles, std::vector{h}));

    QByteArray attendu = le32(-12) + le32(2400001) + le16(3550);
    // The text field is a length byte and 27 bytes of capacity; the 6 counts É as one byte, and
    // the rest is zero.
    attendu += char(6) + QByteArray("\xC9glise") + QByteArray(27 - 6, '\0');
    attendu += char(27) + le16(300);
    ASSERT_EQ(attendu.size(), 41);
    // The fields take 8 + 2 + 28 + 1 + 2 = 41 bytes and the zeroed reserve 225, which makes the
    // 266 bytes of a record.
    attendu += QByteArray(225, '\0');
    EXPECT_EQ(dossier.lit("h_symbol.dat").toHex(' '), attendu.toHex(' '));

    // An angle read back is sign-extended; the text is Windows-1252.
    QByteArray signe = attendu;
    // The angle sits at offsets 8 and 9, right after the two 4-byte coordinates. Read as unsigned,
    // these bytes would give 65535.
    signe[8] = char(0xFF);
    signe[9] = char(0xFF);
    dossier.ecrit("h_voies.dat", signe);
    std::vector<enreg_habillage> lus;
    ASSERT_FALSE(lit_habillage(dossier.chemin(), type_habillage::voies, lus));
    ASSERT_EQ(lus.size(), 1u);
    EXPECT_EQ(int(lus[0].angle), -1);
    EXPECT_EQ(lus[0].texte.texte(), QString::fromUtf16(u"Église"));
    EXPECT_EQ(valeur_de(lus[0].taille), 300);
}

// What a reader does with each state a file can be in. The vector handed in keeps its
// contents whenever the read fails.
TEST(fichiers_couches, fichiers_absents_tronques_illisibles)
{
    // Three records, a count none of the files below holds, so a size of 3 after a failed read
    // shows that the vector was not emptied or refilled.
    const std::vector<enreg_segment_couche> temoin(3);
    {
        dossier_temporaire dossier;
        std::vector<enreg_segment_couche> lus = temoin;
        ASSERT_FALSE(lit_couche(dossier.chemin(), type_couche::frontieres, lus)) << "absent: created";
        EXPECT_TRUE(lus.empty());
        EXPECT_TRUE(dossier.existe("fron_ign.qnv"));
        EXPECT_EQ(dossier.lit("fron_ign.qnv").size(), 0);
        ASSERT_FALSE(lit_couche(dossier.chemin(), type_couche::frontieres, lus)) << "then reads empty";
        EXPECT_TRUE(lus.empty());
    }
    // A trailing part of a record: the whole records, and a warning.
    struct Cas { const char *nom; QByteArray octets; qint64 taille_enreg; std::size_t entiers; };
    // The last two members are the record size and the whole records expected: 41 bytes hold 2
    // segments and 5 stray bytes, 17 bytes hold no segment, and 267 bytes hold one object and 1
    // stray byte.
    const Cas tronques[] = {
        {"cart_ign.qnv", QByteArray(2 * 18 + 5, '\xFF'), 18, 2},
        {"cart_ign.qnv", QByteArray(17, '\xFF'), 18, 0},
        {"h_lieux.dat", QByteArray(266 + 1, '\0'), 266, 1},
    };
    for (const Cas &c : tronques) {
        dossier_temporaire dossier;
        const QString chemin = dossier.ecrit(c.nom, c.octets);
        std::vector<enreg_segment_couche> segments = temoin;
        std::vector<enreg_habillage> objets(2);
        QStringList avertissements;
        // The record size tells the two formats apart and so picks both the reader to call and the
        // vector to check.
        const bool couche = c.taille_enreg == 18;
        const std::optional<QString> erreur =
            couche ? lit_couche(dossier.chemin(), type_couche::routes, segments, &avertissements)
                   : lit_habillage(dossier.chemin(), type_habillage::lieux_dits, objets, &avertissements);
        EXPECT_EQ(erreur, std::nullopt) << c.nom;
        EXPECT_EQ(couche ? segments.size() : objets.size(), c.entiers) << c.nom;
        EXPECT_EQ(avertissements, QStringList{message_partie_ignoree(chemin, c.octets.size() % c.taille_enreg,
                                                                     c.taille_enreg)})
            << c.nom;
        EXPECT_EQ(dossier.lit(c.nom), c.octets) << "nothing written: " << c.nom;
    }
    {
        dossier_temporaire dossier;
        // A folder under the layer's name makes the opening fail without depending on the user's
        // rights.
        ASSERT_TRUE(QDir(dossier.chemin()).mkdir("hydr_ign.qnv"));
        std::vector<enreg_segment_couche> lus = temoin;
        EXPECT_EQ(lit_couche(dossier.chemin(), type_couche::hydrographie, lus),
                  message_ouverture_impossible(dossier.chemin("hydr_ign.qnv")));
        EXPECT_EQ(lus.size(), 3u);
    }
    {
        dossier_temporaire dossier;
        // A missing layer is created, but not the year folder around it, so here the creation
        // itself fails.
        const QString absent = dossier.chemin("2020");
        std::vector<enreg_segment_couche> lus = temoin;
        EXPECT_EQ(lit_couche(absent, type_couche::libre, lus),
                  message_creation_impossible(absent + "/libr_ign.qnv"));
        EXPECT_FALSE(dossier.existe("2020"));
    }
}

TEST(fichiers_couches, noms_sans_egard_a_la_casse)
{
    dossier_temporaire dossier;
    dossier.ecrit("LIBR_IGN.QNV", le32(1) + le32(2) + le32(3) + le32(4) + "\xFF\xFF");
    std::vector<enreg_segment_couche> lus;
    ASSERT_FALSE(lit_couche(dossier.chemin(), type_couche::libre, lus));
    ASSERT_EQ(lus.size(), 1u);
    EXPECT_EQ(valeur_de(lus[0].Y2), 4);
    EXPECT_FALSE(dossier.existe("libr_ign.qnv")) << "no second file created";

    // Writing no segment empties the layer and keeps its file.
    ASSERT_FALSE(ecrit_couche(dossier.chemin(), type_couche::libre, {}));
    EXPECT_EQ(dossier.lit("LIBR_IGN.QNV").size(), 0) << "rewritten under its own spelling";
}

TEST(fichiers_couches, au_plus_1400_objets_par_couche)
{
    dossier_temporaire dossier;
    // Exactly the limit, which must still be accepted; the vector below goes one past it and is
    // refused whole, not cut to 1400.
    const std::vector<enreg_habillage> plein(nombre_max_objets_habillage, objet(1, 2, 0, "x"));
    ASSERT_FALSE(ecrit_habillage(dossier.chemin(), type_habillage::communes, plein));
    EXPECT_EQ(dossier.lit("h_commun.dat").size(), 1400 * 266);

    std::vector<enreg_habillage> trop = plein;
    trop.push_back(objet(3, 4, 0, "y"));
    EXPECT_EQ(ecrit_habillage(dossier.chemin(), type_habillage::communes, trop),
              message_trop_d_objets(dossier.chemin("h_commun.dat"), 1401));
    EXPECT_EQ(dossier.lit("h_commun.dat").size(), 1400 * 266) << "file left as it was";
}

// ---- dressing font keys ------------------------------------------------------------------

TEST(fichiers_couches, cle_fonte)
{
    struct Cas
    {
        const char *nom;
        int pixels;
        // Divides the pixel size, so 20 pixels at zoom 2 are stored as 10.
        double zoom;
        bool gras, italique;
        QColor couleur;
        const char *attendu;
    };
    // A quotient ending in one half goes to the even neighbour (2.5 gives 2, 3.5 gives 4), and 0.4
    // rounds to 0, which is raised to 1. Red is the lowest byte of the colour: 1 + 2 * 256 + 3 *
    // 65536 = 197121.
    const Cas cas[] = {
        {"zoom 2", 20, 2.0, true, false, QColor(255, 0, 0), "Arial,10,1,0,0,0,255"},
        {"ordre Windows des octets", 12, 1.0, false, true, QColor(1, 2, 3), "Arial,12,0,1,0,0,197121"},
        {"moitie paire vers le bas", 25, 10.0, false, false, Qt::black, "Arial,2,0,0,0,0,0"},
        {"moitie impaire vers le haut", 35, 10.0, false, false, Qt::white, "Arial,4,0,0,0,0,16777215"},
        {"0 devient 1", 4, 10.0, false, false, Qt::black, "Arial,1,0,0,0,0,0"},
    };
    for (const Cas &c : cas) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(c.pixels);
        f.setBold(c.gras);
        f.setItalic(c.italique);
        EXPECT_EQ(texte_cle_fonte(f, c.couleur, c.zoom), QString::fromLatin1(c.attendu)) << c.nom;
    }
}

// What the editor's save writes, the map's font loader reads back.
TEST(fichiers_couches, fonte_ecrite_puis_relue)
{
    // The globals outlive a test, so they are reset here and again at the end; otherwise a later
    // test could inherit this folder's path or the 1.4 coefficient.
    u_cotyva::remet_a_zero();
    dossier_temporaire dossier;
    u_cotyva::chemin_application = dossier.chemin() + '/';
    fichier_ini configur(dossier.chemin("configur.ini"));
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(30);
    f.setItalic(true);
    f.setUnderline(true);
    f.setStrikeOut(true);
    ASSERT_TRUE(ecrit_fonte_habillage(configur, type_habillage::voies, f, QColor(10, 20, 30), 3.0,
                                      coefficients_fonte[4]));
    // The loader below is not handed configur, so the keys must be on disk before it runs.
    ASSERT_TRUE(configur.enregistre());

    t_fonctions_procedures outils;
    ASSERT_FALSE(outils.charge_fonte_habillage(type_habillage::voies));
    EXPECT_EQ(outils.fonte_travail.family(), "Liberation Serif");
    // 30 pixels written at zoom 3 come back as 10.
    EXPECT_EQ(outils.fonte_travail.pixelSize(), 10);
    EXPECT_FALSE(outils.fonte_travail.bold());
    EXPECT_TRUE(outils.fonte_travail.italic());
    EXPECT_TRUE(outils.fonte_travail.underline());
    EXPECT_TRUE(outils.fonte_travail.strikeOut());
    EXPECT_EQ(outils.couleur_fonte_travail, QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(u_cotyva::coeff_fonte_courant, 1.4);

    // A face the file cannot hold changes neither key.
    QFont grecque(QString::fromUtf16(u"Ωmega"));
    EXPECT_FALSE(ecrit_fonte_habillage(configur, type_habillage::voies, grecque, Qt::black, 1.0, u"1"));
    // The refused call came with coefficient 1; finding 1.4 shows that it did not store one key
    // without the other.
    EXPECT_EQ(configur.lit(cles_ini::sections_habillage[2], cles_ini::cle_coeff_fonte), "1.4");
    u_cotyva::remet_a_zero();
}
