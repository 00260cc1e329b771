#pragma once
// Fields of the comma lists that configur.ini values are ("name,code", "short,long,hint").

#include <QString>

// Field `rang` (from 0) of `texte`; empty when the list has fewer fields.
inline QString champ_virgule(const QString &texte, int rang)
{
    return texte.section(u',', rang, rang);
}
