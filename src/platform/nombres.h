#pragma once
// Number text for every file, setting and export, independent of the system locale
// (under fr_FR the C library reads and writes ","; nothing here goes through it).

#include <QString>
#include <QStringView>
#include <optional>

namespace nombres {

// Decimal text with "." as the only decimal separator: optional blanks around, optional
// sign, digits, optional fraction, optional exponent ("6e5", "1.5E-3"). No grouping, no ",",
// no "inf"/"nan". std::nullopt for anything else, for empty text and for overflow.
std::optional<double> lit_reel(QStringView texte);

// Decimal integer text: optional blanks around, optional sign, digits. std::nullopt for
// anything else and for values outside 64 bits.
std::optional<qint64> lit_entier(QStringView texte);

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint64 arrondi(double valeur);

// Fixed notation with `decimales` digits after "." (0 gives no "."), rounding the exact
// decimal value of the double half away from zero: 42.5 -> "43", 7.25 -> "7.3",
// 2.675 -> "2.67" (the double is just below 2.675). No grouping; "-" only for a result
// that is not zero.
QString texte_fixe(double valeur, int decimales);

// Integer with " " between groups of three digits: 1234567 -> "1 234 567", -1234 -> "-1 234".
QString texte_milliers(qint64 valeur);

// texte_fixe() with " " between groups of three digits of the whole part, as numbers are
// shown to the user: (10000.0, 2) -> "10 000.00", (1234.5675, 0) -> "1 235".
QString texte_milliers_fixe(double valeur, int decimales);

// The default real text of the stored files: sign place (" " or "-"), one digit, ".",
// 14 digits, "E", exponent sign and four digits: 1234.5 -> " 1.23450000000000E+0003",
// 0 -> " 0.00000000000000E+0000".
QString texte_reel_defaut(double valeur);

// Shortest general text of a real written into the settings files: at most 15 significant
// digits, no trailing zeros, fixed notation unless the exponent is below -4 or at least 15,
// then "1.5E20" / "1E-5": 20.0 -> "20", 0.1 -> "0.1", 1e20 -> "1E20".
QString texte_reel(double valeur);

} // namespace nombres
