#pragma once
// A dressing record for the tests: an object at (X, Y) with its text and angle, the rest zero.

#include "base/fichiers_couches.h"

#include <QByteArray>
#include <cstdint>

inline enreg_habillage enreg(std::int32_t X, std::int32_t Y, const QByteArray &texte, std::int16_t angle = 0)
{
    enreg_habillage e;
    e.X = X;
    e.Y = Y;
    e.angle = angle;
    e.texte.affecte(texte);
    return e;
}
