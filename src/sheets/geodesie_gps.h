#pragma once
// The GPS link's own datum chain, without any outside library: a position of the receiver
// (latitude, longitude, altitude in the NMEA form) to the base's world metres. Geographic to
// geocentric on the receiver's ellipsoid, a three-parameter translation, back to geographic
// on the target ellipsoid by iteration, then the Lambert conformal conic of the target
// system, rounded to whole metres (halves to even). Everything in extended precision,
// angles in radians.
//
// The chain is chosen by carvolan.ini [GPS] GEODESIE:
//   "WGS84"        WGS84 -> NTF (Clarke 1880 IGN), Lambert II étendu
//   "EUROPE50"     ED50 (International 1924) -> NTF, Lambert II étendu
//   "WGS84(BELGE)" WGS84 -> BD72 (International 1924), Belgian Lambert 72
// Any other text is taken as "WGS84".

#include <QPoint>
#include <QString>
#include <optional>

namespace geodesie_gps {

enum class chaine { wgs84, europe50, wgs84_belge };

chaine chaine_geodesie(const QString &geodesie);

struct ellipsoide
{
    long double a; // semi-major axis, metres
    long double e; // first eccentricity
};

struct geographiques
{
    long double lambda; // longitude, radians, east positive
    long double phi;    // latitude, radians
    long double h;      // height above the ellipsoid, metres
};

struct cartesiennes
{
    long double x, y, z; // geocentric, metres
};

// The latitude iteration stops when two successive values differ by at most this (radians),
// or after this many rounds.
inline constexpr long double ecart_iteration = 1e-8L;
inline constexpr int tours_iteration_max = 49;

long double tangente(long double x);
// x^y for x > 0.
long double puissance(long double x, long double y);

// Ellipsoid of the receiver's positions.
ellipsoide choisit_ellipsoide(chaine c);
// Ellipsoid of the base's projection.
ellipsoide ellipsoide_cible(chaine c);

cartesiennes geographiques_vers_cartesiennes(const geographiques &g, const ellipsoide &source);
cartesiennes translation_datum(const cartesiennes &p, chaine c);
// `tours`, when given, receives the number of rounds of the latitude iteration.
geographiques cartesiennes_vers_geographiques(const cartesiennes &p, const ellipsoide &cible,
                                              int *tours = nullptr);

// World metres in Lambert II étendu (Clarke 1880 IGN) and in Belgian Lambert 72
// (International 1924).
QPoint projection_lambert2e(const geographiques &g, const ellipsoide &cible);
QPoint projection_lambert72(const geographiques &g, const ellipsoide &cible);

// An NMEA angle, ddmm.mmmm (latitude) or dddmm.mmmm (longitude), in radians, not signed.
// nullopt when the text is empty or not a number, is negative, has 60 minutes or more, or
// reaches `degres_max`.
std::optional<long double> angle_nmea(const QString &texte, int degres_max);

// The fields of a GGA sentence that give the position.
struct position_nmea
{
    QString latitude;  // ddmm.mmmm
    QString nord_sud;  // "N" or "S"
    QString longitude; // dddmm.mmmm
    QString est_ouest; // "E" or "W"
    QString altitude;  // metres above the ellipsoid; empty reads as 0
};

// The position in the base's world metres by the chain. nullopt when a field cannot be read
// as a position, and for a southern latitude: the chain is meant for the northern
// hemisphere only, where the Lambert cones of the bases lie.
std::optional<QPoint> convertit_position_gps(const position_nmea &position, chaine c);

} // namespace geodesie_gps
