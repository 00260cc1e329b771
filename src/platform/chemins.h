#pragma once
// File and folder names inside a base are matched without regard to case, as on the
// file system the bases come from: "h_ETIQUE.dat" and "h_etique.dat" are one file.
// Every open of a base file goes through resout().

#include <QString>

namespace chemins {

// Path of `nom` inside `dossier`. `nom` is one name or a relative path of several names
// separated by "/"; each name is matched without regard to case against the entries on disk.
// An entry found keeps its spelling on disk (an exact match wins over other spellings, then
// the first in name order); from the first name not found on, the given spelling is kept,
// so the result is also the path to create. `dossier` itself is used as given.
QString resout(const QString &dossier, const QString &nom);

} // namespace chemins
