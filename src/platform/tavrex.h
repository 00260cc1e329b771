#pragma once
// Coordinate transformations between the systems named in a definitions file, on PROJ.
// The four entry points keep the names and call shapes the programs were written against;
// the "registry" they speak of is a set of in-memory keys, nothing is stored anywhere.
//
// Definitions file: Windows-1252 text, one "name=value" a line (CRLF or LF). A value with
// commas defines a system:
//   label, type, datum, ellipsoid code, a, b, then the type's own fields
// - type 0, a datum (a geographic system in decimal degrees):
//     dx, dy, dz: geocentric translation in metres from this datum to the pivot datum
// - type 4, Lambert conformal conic with two standard parallels, and
//   type 32, the Belgian Lambert conic of 1972 (the same cone turned by 29.2985"):
//     first parallel, second parallel, central meridian, latitude of origin, x0, y0 (metres)
// - type 1, UTM: unused, zone (1..60), hemisphere (0 north, otherwise south)
// The datum field names a type 0 line, which gives the system its translation.
// Ellipsoid codes: -1 the a and b fields (metres), 4 and 26 International 1924,
// 8 GRS80, 12 WGS84; a and b are ignored for the other codes.
// Angles: "45.5356108°" is packed sexagesimal DD.MMSSsss (45°53'56.108"), "46.30°" is
// 46°30', "52g" is in grads (46.8°), a bare number is in decimal degrees, east and north
// positive. A value without commas is a named constant ("Paris=2.2014025°"), except
// "Pivot", which names the datum the translations lead to.
//
// Datum changes are pure three-parameter geocentric translations through the pivot, so
// results never depend on which grid files PROJ finds on the machine.
//
// One thread: the functions share one PROJ context and one cache of PROJ objects, freed
// when a key is set up again and at exit.

#include <QString>

namespace tavrex {

// Two coordinates in the order given by the order code of the call (see Conversion).
struct point
{
    double x = 0.0;
    double y = 0.0;
};

// Root of the keys. The programs only ever use the current user's, so there is one.
enum class racine_registre { HKEY_CURRENT_USER };

// Values returned by InitRegistre.
inline constexpr int init_reussie = 0;
inline constexpr int init_fichier_illisible = 1; // missing or unreadable file
inline constexpr int init_fichier_endommage = 2; // a line that does not parse
inline constexpr int init_proj_refuse = 3;       // PROJ refuses a definition or cannot start

// Kept for the call sequence: with a single root there is nothing to select. Always 0.
int SetCleRegistre(racine_registre racine);

// Selects the key `cle` under the current root: conversions use the systems set up under
// it. 0 when the key has already been set up by InitRegistre, 1 when it is still empty.
int ChargeRegistre(const QString &cle);

// Reads the definitions file at `chemin_definitions`, sets up every system it defines
// under the key `cle` (replacing what the key held) and selects the key. init_reussie or
// one of the failure values above; on failure the key is left empty, so conversions fail
// until a later call succeeds.
int InitRegistre(const QString &cle, const QString &chemin_definitions);

// Unit codes and order codes of a point.
inline constexpr int unite_degres = 2; // decimal degrees, for a datum (type 0)
inline constexpr int unite_metres = 5; // metres, for a projected system
inline constexpr int ordre_est_nord = 0; // x east (or longitude) first
inline constexpr int ordre_nord_est = 1; // latitude (or y north) first

// Converts `source`, given in `systeme_source` with the unit and order codes above, into
// `systeme_destination` and its codes. The third destination code is accepted as the
// callers pass it and has no effect. Heights are taken as 0 and not returned.
//
// false, with `destination` untouched, when no key with systems is selected, when a system
// is unknown, when a unit does not suit its system or a code is unknown, when PROJ fails
// or the result is not finite. Results are not rounded: rounding to whole metres is the
// caller's business.
//
//   Conversion(p, "LT93", 5, 0, q, "LT2E", 5, 0, 0)  metres to metres
//   Conversion(p, "LT2E", 5, 0, q, "WGS84", 2, 1, 2) q.x = latitude, q.y = longitude
[[nodiscard]] bool Conversion(const point &source, const QString &systeme_source,
                              int unite_source, int ordre_source, point &destination,
                              const QString &systeme_destination, int unite_destination,
                              int ordre_destination, int option_destination);

} // namespace tavrex
