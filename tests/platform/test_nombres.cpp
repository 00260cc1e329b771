/*
 * Checks the reading and writing of numbers as text, and rounding to integers, while the C library
 * is set to a decimal comma. The fixture switches the process-wide locale before each of its tests
 * and puts the former one back afterwards. Most tests walk a table of inputs and expected results.
 * One compares fixed-decimal output with Python's exact decimal arithmetic, and the last feeds
 * written numbers back to the reader.
 */
#include "platform/nombres.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Runs each test under a French C locale even when the binary is started by hand, so that
// any number going through the C library shows up as a ",".
class nombres_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null locale only queries the current one. The returned text may be overwritten by the
        // next setlocale call, hence the copy into a std::string.
        precedente_ = std::setlocale(LC_ALL, nullptr);
        // A failed setlocale returns null and leaves the locale as it was, so the test is skipped
        // rather than passed under a decimal point. TearDown still runs after a skip.
        if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
            GTEST_SKIP() << "locale fr_FR.UTF-8 absente (locale-gen)";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, precedente_.c_str()); }

private:
    std::string precedente_;
};

constexpr double infini = std::numeric_limits<double>::infinity();

} // namespace

// The guard itself: every test runs where the C library writes a decimal comma, so a number
// that goes through it where a file wants a point cannot pass unseen.
TEST(locale_des_tests, la_bibliotheque_c_ecrit_la_virgule)
{
    char texte[16];
    // This test has no fixture, so it sees the locale the process already has and passes only if
    // that one writes a comma.
    std::snprintf(texte, sizeof texte, "%.1f", 1.5);
    EXPECT_STREQ(texte, "1,5");
}

TEST_F(nombres_test, lit_reel_accepte_le_point_seul)
{
    struct Cas { const char16_t *texte; double attendu; };
    // Blanks around the number, a leading "+", leading zeros and a missing digit on one side of
    // the point are accepted. Comparison is exact, so the largest double must be read without
    // losing a bit.
    const Cas cas[] = {
        {u"12.5", 12.5},       {u" \t12.5\t ", 12.5}, {u"5.", 5.0},     {u".5", 0.5},
        {u"+1.5", 1.5},        {u"-2E-3", -0.002},    {u"6e5", 6e5},    {u"1.5e+3", 1500.0},
        {u"007", 7.0},         {u"0.1", 0.1},
        {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {u"1e-400", 0.0}, // too small for a double: zero, not a failure
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::lit_reel(c.texte), c.attendu) << QStringView(c.texte).toString().toStdString();

    // -0.0 == 0.0 holds, so the table's equality could not tell whether the sign was kept; signbit
    // can.
    const auto moins_zero = nombres::lit_reel(u"-0");
    ASSERT_TRUE(moins_zero);
    EXPECT_TRUE(std::signbit(*moins_zero));
}

TEST_F(nombres_test, lit_reel_refuse_tout_le_reste)
{
    // The whole text must be one number: "12a" is not read as 12, nor "1e" as 1. Overflow such as
    // 1e400 is refused, whereas the underflow 1e-400 above reads as zero. A no-break space is not
    // a skippable blank, and full-width digits are not digits.
    const char16_t *cas[] = {
        u"1,5", u"1.2.3", u"", u" ", u"+", u"-", u".", u"e5", u"1e", u"1e+", u"1.5E",
        u"0x10", u"inf", u"-inf", u"nan", u"1 000", u"1e400", u"-1e400", u"--1", u"+-1",
        u"- 1", u"1..2", u"1e5.5", u"12a", u"\u00A012", u"１２",
    };
    for (const char16_t *texte : cas)
        EXPECT_EQ(nombres::lit_reel(texte), std::nullopt) << QStringView(texte).toString().toStdString();
}

TEST_F(nombres_test, lit_entier_sur_64_bits)
{
    struct Cas { const char16_t *texte; std::optional<qint64> attendu; };
    // Both ends of the range are read, and one past the maximum is refused rather than clamped. A
    // real's notation is refused even when its value is whole, as with "1.0" and "1e3".
    const Cas cas[] = {
        {u"42", 42},
        {u" \t-17 ", -17},
        {u"+5", 5},
        {u"9223372036854775807", std::numeric_limits<qint64>::max()},
        {u"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {u"9223372036854775808", std::nullopt},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"1.0", std::nullopt},
        {u"1e3", std::nullopt},
        {u"1 000", std::nullopt},
        {u"0x1F", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::lit_entier(c.texte), c.attendu) << QStringView(c.texte).toString().toStdString();
}

TEST_F(nombres_test, arrondi_moitie_au_pair)
{
    struct Cas { double valeur; qint64 attendu; };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Adding 0.5 and taking the
    // floor would fail on 0.49999999999999994, whose sum rounds to 1.0, and on 2^52 + 1, whose sum
    // rounds up to 2^52 + 2. Values out of range saturate and NaN gives 0.
    const Cas cas[] = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {2.6, 3},   {-2.6, -3}, {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497}, // 2^52 + 1: no fraction left to round
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
        {std::nan(""), 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::arrondi(c.valeur), c.attendu) << c.valeur;
}

TEST_F(nombres_test, texte_fixe_arrondit_la_valeur_exacte_loin_de_zero)
{
    struct Cas { double valeur; int decimales; const char *attendu; };
    // Ties leave zero here, unlike in arrondi: -7.5 gives -8. What is rounded is the double's
    // exact binary value, not the decimal typed in the source. 1e21 exceeds 64 bits, so the digits
    // cannot come from a qint64.
    const Cas cas[] = {
        {42.5, 0, "43"},
        {7.25, 1, "7.3"},
        {2.675, 2, "2.67"},       // the double is 2.67499999...
        {1.005, 2, "1.00"},       // 1.00499999...
        {0.05, 1, "0.1"},         // 0.05000000000000000277...
        {0.125, 2, "0.13"},       // an exact tie goes away from zero
        {-0.125, 2, "-0.13"},
        {-0.5, 0, "-1"},
        {-7.5, 0, "-8"},
        {0.49999999999999994, 0, "0"},
        {-0.04, 1, "0.0"},        // rounds to zero: no "-"
        {-0.0, 2, "0.00"},
        {9.9999, 3, "10.000"},
        {999.5, 0, "1000"},
        {1.0, 3, "1.000"},
        {1234567.891, 2, "1234567.89"},
        {1e21, 0, "1000000000000000000000"},
        {5e-324, 3, "0.000"},
        {infini, 2, "INF"},
        {-infini, 2, "-INF"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::texte_fixe(c.valeur, c.decimales).toStdString(), c.attendu)
            << c.valeur << " / " << c.decimales;
}

// Values of every magnitude, ties and near-ties among them, against the exact decimal value
// rounded half away from zero by another program.
TEST_F(nombres_test, texte_fixe_comme_l_arrondi_exact_d_un_autre_programme)
{
    QStringList valeurs;
    // The fixed seed makes each run test the same values, so a failure can be reproduced. The
    // unsigned product wraps modulo 2^64, which the generator relies on.
    std::uint64_t graine = 12345;
    const auto suivant = [&] { return graine = graine * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int k = 0; k < 3000; ++k) {
        // The top 53 bits over 2^53 give an exact double in [0, 1).
        const double base = double(suivant() >> 11) / double(1ULL << 53);
        // The scale runs from -8 to 15; times 3.3, close to log2(10), it is roughly a power of
        // ten. Values stay below 2^49, so even with four decimals they fit the 28 digits Decimal
        // keeps by default, beyond which quantize would raise an error.
        const int echelle = int(suivant() % 24) - 8;
        double v = std::ldexp(base, int(echelle * 3.3));
        if (k % 3 == 0)
            v = std::round(v * 1000.0) / 1000.0 + (k % 2 ? 0.0005 : -0.0005); // near ties
        // Multiples of 1/16 are exact in binary and can end in a true tie: 0.0625 is one at three
        // decimals, 0.5 at none. This overrides the near tie when k is a multiple of 15.
        if (k % 5 == 0)
            v = std::ldexp(std::round(std::ldexp(v, 4)), -4); // exact ties
        valeurs << QString::number(k % 2 ? -v : v, 'g', 17);
    }
    QProcess python;
    // Decimal(v) holds the double's exact value, and ROUND_HALF_UP sends ties away from zero for
    // negatives too. The sign is dropped from a zero result, as texte_fixe does.
    python.start("python3", {"-c", "import sys\nfrom decimal import Decimal,ROUND_HALF_UP\n"
                                   "for t in sys.stdin.read().split():\n"
                                   "    v=float(t)\n"
                                   "    for d in range(5):\n"
                                   "        q=Decimal(v).quantize(Decimal(1).scaleb(-d),rounding=ROUND_HALF_UP)\n"
                                   "        s=format(q,'f')\n"
                                   "        if s.startswith('-') and q==0: s=s[1:]\n"
                                   "        print(s)\n"});
    python.write(valeurs.join(u' ').toUtf8());
    // The script reads until end of input; without this close it would keep waiting and
    // waitForFinished would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished());
    const QStringList attendus = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(attendus.size(), valeurs.size() * 5);
    for (qsizetype k = 0; k < valeurs.size(); ++k)
        for (int d = 0; d < 5; ++d)
            EXPECT_EQ(nombres::texte_fixe(valeurs[k].toDouble(), d), attendus[k * 5 + d])
                << valeurs[k].toStdString() << " / " << d;
}

TEST_F(nombres_test, texte_milliers)
{
    struct Cas { qint64 valeur; const char *attendu; };
    // The minus sign does not count as a digit, so -999 gets no separator. The minimum has no
    // positive counterpart in qint64, so simply negating it would overflow.
    const Cas cas[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {100000, "100 000"},
        {1234567, "1 234 567"}, {-999, "-999"}, {-1234, "-1 234"},
        {std::numeric_limits<qint64>::min(), "-9 223 372 036 854 775 808"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::texte_milliers(c.valeur).toStdString(), c.attendu) << c.valeur;
}

TEST_F(nombres_test, texte_milliers_fixe)
{
    struct Cas { double valeur; int decimales; const char *attendu; };
    // Grouping follows rounding: 999.995 becomes 1000.00 and only then needs a separator. A
    // negative value that rounds to zero loses its sign.
    const Cas cas[] = {
        {0.0, 2, "0.00"}, {999.995, 2, "1 000.00"}, {10000.0, 2, "10 000.00"},
        {1234.5675, 0, "1 235"}, {-1234567.25, 1, "-1 234 567.3"}, {-0.001, 2, "0.00"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::texte_milliers_fixe(c.valeur, c.decimales).toStdString(), c.attendu)
            << c.valeur << " / " << c.decimales;
}

TEST_F(nombres_test, texte_reel_defaut_des_fichiers)
{
    struct Cas { double valeur; const char *attendu; };
    // Fifteen significant digits, a four-digit signed exponent and a leading space in place of "+"
    // give each of these texts the same width of 23 characters. Negative zero is written like
    // zero.
    const Cas cas[] = {
        {1234.5, " 1.23450000000000E+0003"},
        {-1234.5, "-1.23450000000000E+0003"},
        {0.0, " 0.00000000000000E+0000"},
        {-0.0, " 0.00000000000000E+0000"},
        {0.001, " 1.00000000000000E-0003"},
        {1.0 / 3.0, " 3.33333333333333E-0001"},
        {2.0 / 3.0, " 6.66666666666667E-0001"},
        {99999999999999.99, " 1.00000000000000E+0014"}, // rounding carries into the exponent
        {1e300, " 1.00000000000000E+0300"},
        {5e-324, " 4.94065645841247E-0324"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::texte_reel_defaut(c.valeur).toStdString(), c.attendu) << c.valeur;
}

TEST_F(nombres_test, texte_reel_le_plus_court)
{
    struct Cas { double valeur; const char *attendu; };
    // Fifteen significant digits are kept and trailing zeros dropped, so 0.1 + 0.2 gives 0.3.
    // Plain notation covers 0.0001 up to below 1E15; the choice is made on the rounded value, and
    // the exponent has no "+" or padding.
    const Cas cas[] = {
        {20.0, "20"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {-1.5, "-1.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},
        {1e-5, "1E-5"},
        {1.25e-5, "1.25E-5"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"}, // 15 digits round up past the fixed range
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(nombres::texte_reel(c.valeur).toStdString(), c.attendu) << c.valeur;
}

// What the settings files get back is what was written, to 15 digits.
TEST_F(nombres_test, texte_reel_se_relit)
{
    // Each value has at most 15 significant digits, so neither format loses any; 1.0 / 3.0 would
    // not come back exactly.
    const double valeurs[] = {20.0, 0.1, -1234.5678, 1e-5, 6.02214076e23, 48.8566, 2.35e-7};
    for (const double v : valeurs) {
        const auto lu = nombres::lit_reel(nombres::texte_reel(v));
        ASSERT_TRUE(lu) << v;
        EXPECT_DOUBLE_EQ(*lu, v);
        // For positive values this text starts with a space, which lit_reel has to skip.
        const auto lu_defaut = nombres::lit_reel(nombres::texte_reel_defaut(v));
        ASSERT_TRUE(lu_defaut) << v;
        EXPECT_DOUBLE_EQ(*lu_defaut, v);
    }
}
