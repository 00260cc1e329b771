/*
 * Checks the conversion between double and the six-byte Real48 both ways: known pairs, bytes that
 * read as zero, a round trip over the nonzero exponents, then rounding and range. The pairs show
 * the format: an exponent biased by 129 in the first byte, the sign in the top bit of the last,
 * and 39 fraction bits under an implied leading 1. depuis_double gives an optional, empty when the
 * value has no Real48.
 */
#include "platform/reel48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace {

// The text ends with a space, which the round trip's message relies on before its arrow.
std::string hex(const reel48::octets &r)
{
    std::string s;
    for (const auto o : r) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", o);
        s += b;
    }
    return s;
}

} // namespace

TEST(reel48, valeurs_connues_dans_les_deux_sens)
{
    struct Cas { double valeur; reel48::octets octets; };
    // 2.5 is 1.25 x 2^1: the exponent byte is 129 + 1 = 0x82, and the fraction 0.25 x 128 = 0x20
    // fills the seven bits under the sign.
    const Cas cas[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {2.5, {0x82, 0, 0, 0, 0, 0x20}},
        {-0.75, {0x80, 0, 0, 0, 0, 0xC0}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {reel48::plus_petit, {0x01, 0, 0, 0, 0, 0}},
        {reel48::plus_grand, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-reel48::plus_grand, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // 0.1 km as Turbo Pascal stores it: the fraction 0x4CCCCCCCCD is rounded up.
        {0x1.999999999ap-4, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(reel48::vers_double(c.octets), c.valeur) << hex(c.octets);
        const auto ecrit = reel48::depuis_double(c.valeur);
        ASSERT_TRUE(ecrit) << c.valeur;
        EXPECT_EQ(*ecrit, c.octets) << c.valeur << " -> " << hex(*ecrit);
    }
    // The double nearest to 0.1 rounds to the same bytes.
    EXPECT_EQ(reel48::depuis_double(0.1), (reel48::octets{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
}

TEST(reel48, exposant_nul_lu_comme_zero)
{
    // The exponent byte alone decides: fraction and sign bits left beside a zero exponent must not
    // yield a tiny or negative number.
    const reel48::octets cas[] = {
        {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0, 0x12, 0x34, 0x56, 0x78, 0x9A},
        {0, 0, 0, 0, 0, 0x80},
    };
    for (const auto &r : cas)
        EXPECT_EQ(reel48::vers_double(r), 0.0) << hex(r);
}

// Every Real48 is a double: bytes -> double -> bytes gives the same bytes, over every
// exponent and random fractions and signs.
TEST(reel48, tout_reel48_fait_l_aller_retour)
{
    // The fixed seed draws the same bytes at each run, so a failure can be replayed.
    std::mt19937_64 alea(48);
    for (int exposant = 1; exposant <= 255; ++exposant) {
        for (int essai = 0; essai < 400; ++essai) {
            reel48::octets r{};
            r[0] = static_cast<std::uint8_t>(exposant);
            const std::uint64_t bits = alea();
            // Bits 8 to 47 of the draw go to bytes 1 to 5; bit 47 becomes the sign.
            for (int k = 1; k <= 5; ++k)
                r[k] = static_cast<std::uint8_t>(bits >> (8 * k));
            if (essai == 0)
                r = {r[0], 0, 0, 0, 0, 0}; // the power of two itself
            const double v = reel48::vers_double(r);
            const auto retour = reel48::depuis_double(v);
            ASSERT_TRUE(retour) << hex(r);
            ASSERT_EQ(*retour, r) << hex(r) << "-> " << v;
        }
    }
}

// Values between two Real48s, and values outside the range.
TEST(reel48, arrondi_et_limites)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infini = std::numeric_limits<double>::infinity();
    struct Cas { const char *nom; double valeur; std::optional<double> lu; };
    // Near 1.0 two Real48s are 2^-39 apart, so 1 + 2^-40 is a tie and goes to the even fraction,
    // 1.0, while 1 + 3 x 2^-40 goes up to 1 + 2^-38. Near plus_grand the step is 2^87: adding 2^85
    // rounds back, but adding 2^86 is a tie whose even neighbour is out of range.
    const Cas cas[] = {
        {"milieu vers le pair (bas)", 1.0 + 0x1p-40, 1.0},
        {"milieu vers le pair (haut)", 1.0 + 3 * 0x1p-40, 1.0 + 0x1p-38},
        {"au-dessus du milieu", 1.0 + 0x1p-40 + 0x1p-52, 1.0 + 0x1p-39},
        {"en dessous du milieu", 1.0 + 0x1p-40 - 0x1p-52, 1.0},
        {"retenue vers l'exposant suivant", 2.0 - 0x1p-42, 2.0},
        {"negatif arrondi", -(1.0 + 3 * 0x1p-40), -(1.0 + 0x1p-38)},
        {"moins zero", -0.0, 0.0},
        {"juste sous le plus petit, arrondi a lui", reel48::plus_petit * (1.0 - 0x1p-45), reel48::plus_petit},
        {"moitie du plus petit", reel48::plus_petit / 2, 0.0},
        {"sous-normal", 1e-310, 0.0},
        {"juste au-dessus du plus grand, arrondi a lui", reel48::plus_grand + 0x1p85, reel48::plus_grand},
        {"milieu au-dessus du plus grand", reel48::plus_grand + 0x1p86, std::nullopt},
        {"trop grand", 1e300, std::nullopt},
        {"trop grand negatif", -1e39, std::nullopt},
        {"infini", infini, std::nullopt},
        {"moins infini", -infini, std::nullopt},
        {"NaN", nan, std::nullopt},
    };
    for (const auto &c : cas) {
        const auto r = reel48::depuis_double(c.valeur);
        // Stops here on a mismatch, so that *c.lu below is read only when it holds a value.
        ASSERT_EQ(r.has_value(), c.lu.has_value()) << c.nom;
        if (r) {
            EXPECT_EQ(reel48::vers_double(*r), *c.lu) << c.nom << ": " << hex(*r);
        }
    }
}
