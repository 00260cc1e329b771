#include "base/enreg_section.h"

#include "platform/fichier_type.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"
#include "support/octets_enreg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

enreg_section section_de(const QByteArray &octets) { return enreg_de<enreg_section>(octets); }

// A record with every field set, and its 78 bytes written out by hand.
enreg_section section_exemple()
{
    enreg_section s{};
    s.x_debut = 0x01020304;
    s.y_debut = -2;
    s.x_fin = 600000;
    s.y_fin = 2400000;
    s.code_insee.affecte("045");
    s.voie.affecte("AB1");
    s.feuille.affecte("01");
    s.largeur = 5.5f;
    s.reserve = 0xBEEF;
    s.pk_debut = 1.0f;
    s.pk_fin = 2.5f;
    EXPECT_TRUE(s.ecrit_longueur_km(1.5));
    s.code_etats.affecte("3000000000000000      00000");
    return s;
}

QByteArray octets_exemple()
{
    QByteArray b;
    b += QByteArray::fromHex("04030201" "feffffff" "c0270900" "009f2400"); // ends
    b += QByteArray::fromHex("03") + "045";                                 // code_insee
    b += QByteArray::fromHex("03") + "AB1" + QByteArray(2, '\0');          // voie
    b += QByteArray::fromHex("02") + "01";                                  // feuille
    b += QByteArray::fromHex("0000b040");                                   // largeur 5.5
    b += QByteArray::fromHex("efbe");                                       // reserve
    b += QByteArray::fromHex("0000803f" "00002040");                        // pk 1.0, 2.5
    b += QByteArray::fromHex("810000000040");                               // longueur 1.5
    b += QByteArray::fromHex("1b") + "3000000000000000      00000" + QByteArray(1, '\0');
    return b;
}

} // namespace

TEST(enreg_section, octets_du_disque)
{
    const QByteArray attendu = octets_exemple();
    ASSERT_EQ(attendu.size(), 78);
    EXPECT_EQ(octets_de(section_exemple()).toHex(' '), attendu.toHex(' '));

    const enreg_section lu = section_de(attendu);
    EXPECT_EQ(valeur_de(lu.x_fin), 600000);
    EXPECT_EQ(lu.voie.octets().toByteArray(), "AB1");
    EXPECT_EQ(valeur_de(lu.largeur), 5.5f);
    EXPECT_EQ(valeur_de(lu.reserve), 0xBEEF);
    EXPECT_EQ(lu.longueur_km(), 1.5);
    EXPECT_EQ(lu.code_etats.texte(), QString::fromUtf16(u"3000000000000000      00000"));
}

TEST(enreg_section, longueur_reel48_a_l_octet)
{
    // Lengths in km and their six bytes at offset 43, worked out by hand from the format
    // (exponent + 129, 39-bit fraction least significant byte first, sign in the top bit).
    struct Cas { double km; const char *octets; };
    const Cas cas[] = {
        {0.0, "000000000000"},
        {0.001, "778d976e1203"},
        {0.6, "809a99999919"},
        {1.0, "810000000000"},
        {500.0, "89000000007a"},
        {-2.5, "8200000000a0"},
    };
    for (const auto &c : cas) {
        enreg_section s = section_exemple();
        ASSERT_TRUE(s.ecrit_longueur_km(c.km)) << c.km;
        QByteArray attendu = octets_exemple();
        attendu.replace(43, 6, QByteArray::fromHex(c.octets));
        EXPECT_EQ(octets_de(s).toHex(' '), attendu.toHex(' ')) << c.km;
        // Read back, the nearest Real48 to the decimal value.
        EXPECT_NEAR(section_de(attendu).longueur_km(), c.km, 1e-12 * std::max(1.0, std::abs(c.km))) << c.km;
    }
}

TEST(enreg_section, chaines_a_capacite)
{
    // A length byte beyond the capacity (foreign file) reads as the capacity; the bytes are
    // kept as they are, so the record is written back unchanged.
    QByteArray b = octets_exemple();
    b[20] = char(9);
    b.replace(21, 5, "ABCDE");
    enreg_section s = section_de(b);
    EXPECT_EQ(s.voie.octets().toByteArray(), "ABCDE");
    EXPECT_EQ(octets_de(s), b);

    // Assignment cuts to the capacity, as in Pascal, and clears what lies past the length.
    s.voie.affecte("ABCDEFG");
    EXPECT_EQ(s.voie.octets().toByteArray(), "ABCDE");
    s.voie.affecte("Z");
    EXPECT_EQ(octets_de(s).mid(20, 6).toHex(), "015a00000000");

    // Windows-1252 both ways; a character it lacks leaves the field as it was.
    ASSERT_TRUE(s.code_insee.affecte_texte(u"é€°"));
    EXPECT_EQ(s.code_insee.octets().toByteArray(), "\xE9\x80\xB0");
    EXPECT_EQ(s.code_insee.texte(), QString::fromUtf16(u"é€°"));
    EXPECT_FALSE(s.code_insee.affecte_texte(u"Ω"));
    EXPECT_EQ(s.code_insee.texte(), QString::fromUtf16(u"é€°"));
}

TEST(enreg_section, longueur_refusee_hors_reel48)
{
    enreg_section s = section_exemple();
    for (const double km : {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_FALSE(s.ecrit_longueur_km(km)) << km;
        EXPECT_EQ(s.longueur_km(), 1.5) << km;
    }
}

TEST(enreg_section, codes_compares_en_octets)
{
    using std::strong_ordering;
    struct Cas { QByteArray a, b; strong_ordering attendu; };
    const Cas cas[] = {
        {"AB", "AB1", strong_ordering::less},  // a code before a longer one it begins
        {"AB1", "AC", strong_ordering::less},
        {"AB", "AB", strong_ordering::equal},
        {"", "A", strong_ordering::less},
        {"", "", strong_ordering::equal},
        {"Z", "a", strong_ordering::less},      // case counts, capitals first
        {"z", "\xE9", strong_ordering::less},   // unsigned: é after z
        {"\x80", "\xE9", strong_ordering::less}, // € before é, unlike their Unicode order
        {"A\xFF", "B", strong_ordering::less},
        {"10", "9", strong_ordering::less},     // text, not numbers
    };
    for (const auto &c : cas) {
        EXPECT_EQ(compare_codes(c.a, c.b), c.attendu) << c.a.toHex().constData() << " / " << c.b.toHex().constData();
        const strong_ordering inverse = 0 <=> compare_codes(c.a, c.b);
        EXPECT_EQ(compare_codes(c.b, c.a), inverse) << c.b.toHex().constData() << " / " << c.a.toHex().constData();
    }
}

TEST(enreg_section, tri_des_codes_de_voie)
{
    // The order of sections.dat: every reader relies on it to stop at the first record past
    // a road.
    std::vector<QByteArray> codes = {"AC", "\xE9", "AB1", "z", "a", "AB", "\x80", "B", "AB0", "9"};
    std::sort(codes.begin(), codes.end(),
              [](const QByteArray &a, const QByteArray &b) { return compare_codes(a, b) < 0; });
    const std::vector<QByteArray> attendu = {"9", "AB", "AB0", "AB1", "AC", "B", "a", "z", "\x80", "\xE9"};
    EXPECT_EQ(codes, attendu);
}

TEST(enreg_section, regle_des_codes_de_voie_et_des_feuilles)
{
    struct Cas { QByteArray code; bool valide; };
    const Cas voies[] = {
        {"AB1", true}, {"ab_12", true}, {"Z", true}, {"\xC9GL", true}, {"a{|}~", true},
        {"", false},         // a trace name needs a code
        {"ABCDEF", false},   // more than 5
        {"A B", false}, {"A-1", false}, {"A.B", false}, {"..", false},
        {"A/B", false}, {"A\\B", false}, {"A:B", false}, {"A*", false}, {QByteArray("A\0", 2), false},
        {"A\tB", false},
        // DEL and the five bytes Windows-1252 leaves undefined, though above '_'.
        {"A\x7F", false}, {"A\x81", false}, {"\x8D", false}, {"\x8F", false}, {"\x90", false},
        {"A\x9D", false}, {"\x80\x82\x9F\xA0", true},
    };
    for (const auto &c : voies)
        EXPECT_EQ(code_voie_valide(c.code), c.valide) << c.code.toHex().constData();

    const Cas feuilles[] = {
        {"01", true}, {"10", true}, {"99", true},
        {"00", false}, {"1", false}, {"001", false}, {"", false}, {"1a", false}, {" 1", false}, {"-1", false},
    };
    for (const auto &c : feuilles)
        EXPECT_EQ(numero_feuille_valide(c.code), c.valide) << c.code.constData();
}

TEST(enreg_section, singles_non_finis_endommagent_la_section)
{
    EXPECT_TRUE(section_valide(section_exemple()));
    const float mauvais[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (const float v : mauvais) {
        enreg_section s = section_exemple();
        s.largeur = v;
        EXPECT_FALSE(section_valide(s)) << "largeur " << v;
        s = section_exemple();
        s.pk_debut = v;
        EXPECT_FALSE(section_valide(s)) << "pk_debut " << v;
        s = section_exemple();
        s.pk_fin = v;
        EXPECT_FALSE(section_valide(s)) << "pk_fin " << v;
    }
    // Huge or negative but finite values are values.
    enreg_section s = section_exemple();
    s.largeur = -std::numeric_limits<float>::max();
    s.pk_fin = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(section_valide(s));
}

// ---- the typed file ---------------------------------------------------------------------

TEST(fichier_sections, lecture_par_enregistrement_et_par_bloc)
{
    dossier_temporaire dossier;
    QByteArray contenu;
    for (int k = 0; k < 3; ++k) {
        enreg_section s = section_exemple();
        s.x_debut = k;
        contenu += octets_de(s);
    }
    contenu += QByteArray(10, 'x'); // part of a record: not counted
    dossier.ecrit("2003/sections.dat", contenu);

    fichier_type<enreg_section> f;
    EXPECT_EQ(f.nombre(), 0);
    // A base's files are found whatever the case of their names.
    ASSERT_TRUE(f.ouvre(dossier.chemin("2003"), "SECTIONS.DAT", mode_fichier::lecture));
    EXPECT_EQ(f.nombre(), 3);
    EXPECT_FALSE(f.complet());

    enreg_section s{};
    ASSERT_TRUE(f.lit(1, s));
    EXPECT_EQ(valeur_de(s.x_debut), 1);
    EXPECT_EQ(f.position(), 2);
    ASSERT_TRUE(f.lit_suivant(s));
    EXPECT_EQ(valeur_de(s.x_debut), 2);
    EXPECT_FALSE(f.lit(3, s));
    EXPECT_FALSE(f.lit(-1, s));

    ASSERT_TRUE(f.positionne(0));
    std::vector<enreg_section> bloc(2);
    EXPECT_EQ(f.lit_bloc(bloc), 2);
    EXPECT_EQ(valeur_de(bloc[1].x_debut), 1);
    EXPECT_EQ(f.lit_bloc(bloc), 1); // the last whole record, not the stray bytes
    EXPECT_EQ(valeur_de(bloc[0].x_debut), 2);
    EXPECT_EQ(f.lit_bloc(bloc), 0);
    EXPECT_EQ(octets_de(bloc[0]), contenu.mid(2 * 78, 78));

    fichier_type<enreg_section> absent;
    EXPECT_FALSE(absent.ouvre(dossier.chemin("2003/commenta.dat")));
    EXPECT_FALSE(absent.ouvre(dossier.chemin("2003/commenta.dat"), mode_fichier::lecture_ecriture));
    EXPECT_FALSE(dossier.existe("2003/commenta.dat"));
}

TEST(fichier_sections, ecriture_en_place_octet_pour_octet)
{
    dossier_temporaire dossier;
    // Bytes past each string's length are arbitrary in files written elsewhere: a record read
    // and written back must keep them.
    QByteArray brut = octets_exemple();
    brut[24] = 'q';
    brut[77] = char(0xA7);
    const QByteArray contenu = brut + brut + brut;
    const QString chemin = dossier.ecrit("sections.dat", contenu);

    fichier_type<enreg_section> f;
    ASSERT_TRUE(f.ouvre(chemin, mode_fichier::lecture_ecriture));
    enreg_section s{};
    ASSERT_TRUE(f.lit(1, s));
    s.reserve = 0x1234;
    ASSERT_TRUE(f.ecrit(1, s));
    EXPECT_EQ(f.position(), 2);
    ASSERT_TRUE(f.lit(2, s));
    ASSERT_TRUE(f.ecrit(3, s)); // appends
    EXPECT_EQ(f.nombre(), 4);
    EXPECT_FALSE(f.ecrit(5, s));
    f.ferme();

    QByteArray attendu = contenu + brut;
    attendu[78 + 33] = char(0x34);
    attendu[78 + 34] = char(0x12);
    EXPECT_EQ(dossier.lit("sections.dat").toHex(), attendu.toHex());

    ASSERT_TRUE(f.ouvre(chemin, mode_fichier::creation));
    EXPECT_EQ(f.nombre(), 0);
    EXPECT_TRUE(f.complet());
}
