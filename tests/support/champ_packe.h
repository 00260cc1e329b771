#pragma once
// The records are packed: most of their numeric fields stand at offsets their type's
// alignment does not allow. GoogleTest's assertions and the containers take their operands by
// reference, and a reference bound to such a field is undefined behaviour (UndefinedBehavior-
// Sanitizer reports it), so a test hands them a copy: EXPECT_EQ(valeur_de(s.largeur), 5.5f).

template <typename T>
constexpr T valeur_de(T champ)
{
    return champ;
}
