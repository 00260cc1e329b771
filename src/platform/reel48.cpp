#include "reel48.h"

#include <cmath>

namespace reel48 {

namespace {

constexpr int biais = 129;
constexpr std::uint64_t un_implicite = std::uint64_t{1} << 39;
constexpr std::uint64_t masque_fraction = un_implicite - 1;

} // namespace

double vers_double(const octets &r)
{
    if (r[0] == 0)
        return 0.0;
    std::uint64_t fraction = 0;
    for (int k = 5; k >= 1; --k)
        fraction = (fraction << 8) | r[k];
    const bool negatif = (fraction >> 39) & 1;
    // 40 significant bits and exponents in [-128, 126]: both products are exact.
    const double valeur = std::ldexp(static_cast<double>(un_implicite | (fraction & masque_fraction)),
                                     r[0] - biais - 39);
    return negatif ? -valeur : valeur;
}

std::optional<octets> depuis_double(double valeur)
{
    if (!std::isfinite(valeur))
        return std::nullopt;
    octets r{};
    if (valeur == 0.0)
        return r;

    int exposant = 0;
    const double mantisse = std::frexp(std::fabs(valeur), &exposant); // in [0.5, 1)
    // Scaled to [2^39, 2^40) exactly, then rounded to an integer with the default
    // rounding mode (nearest, halves to even).
    auto significande = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(mantisse, 40)));
    if (significande == (std::uint64_t{1} << 40)) { // rounded up to the next power of two
        significande >>= 1;
        ++exposant;
    }
    // |valeur| = significande x 2^(exposant - 40) = 2^(exposant - 1) x (1 + fraction / 2^39)
    const int octet_exposant = exposant - 1 + biais;
    if (octet_exposant < 1)
        return r;
    if (octet_exposant > 255)
        return std::nullopt;

    std::uint64_t fraction = significande & masque_fraction;
    if (std::signbit(valeur))
        fraction |= un_implicite;
    r[0] = static_cast<std::uint8_t>(octet_exposant);
    for (int k = 1; k <= 5; ++k) {
        r[k] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    return r;
}

} // namespace reel48
