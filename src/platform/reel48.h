#pragma once
// The 6-byte real of the stored records (Turbo Pascal's "Real", kept as Real48 by Delphi),
// used for the length of a section in kilometres.
//
// Byte 0 is the binary exponent biased by 129 (0 means zero, whatever the other bytes hold);
// bytes 1..5 hold a 39-bit fraction with an implicit leading 1, least significant byte
// first, and the sign in the top bit of byte 5:
//     value = (-1)^sign x 2^(exponent - 129) x (1 + fraction / 2^39).
// There are no infinities, NaNs or subnormals.

#include <array>
#include <cstdint>
#include <optional>

namespace reel48 {

using octets = std::array<std::uint8_t, 6>;

// Smallest and largest magnitudes a Real48 holds (besides zero).
inline constexpr double plus_petit = 0x1p-128;
inline constexpr double plus_grand = 0x1.fffffffffep+126; // 2^126 x (2 - 2^-39)

// Exact: a double holds every Real48 value.
double vers_double(const octets &r);

// `valeur` with its significand rounded to 40 bits, halves to even: every value read by
// vers_double() gives back its own bytes, anything else becomes the nearest Real48.
// Limits: zero (either sign) and magnitudes still below plus_petit after that rounding are
// written as zero (a Real48 has no subnormals); NaN, infinities and magnitudes that round
// above plus_grand give std::nullopt, and the caller refuses the value rather than store a
// wrong length.
std::optional<octets> depuis_double(double valeur);

} // namespace reel48
