#pragma once
// A GPS point: one record of a trace file levesGPS/<voie>_<feuille>.gps and one entry of the
// GPS link's point list. 17 packed bytes, read and written as they stand.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "records are read and written as they stand in memory");

#pragma pack(push, 1)

struct enreg_point_gps
{
    std::int32_t x;  // world metres in the base's projection
    std::int32_t y;
    float hdop;      // horizontal dilution of precision of the GGA sentence
    char qualite;    // GGA fix-quality character, as received
    float pk_metres; // metres from PK 0 of the road: the sheet's start PK x 1000 plus the distance driven
};

#pragma pack(pop)

static_assert(sizeof(enreg_point_gps) == 17);
static_assert(offsetof(enreg_point_gps, x) == 0);
static_assert(offsetof(enreg_point_gps, y) == 4);
static_assert(offsetof(enreg_point_gps, hdop) == 8);
static_assert(offsetof(enreg_point_gps, qualite) == 12);
static_assert(offsetof(enreg_point_gps, pk_metres) == 13);
static_assert(std::is_trivially_copyable_v<enreg_point_gps>);

// false for a distance that is NaN or infinite: a damaged point, which takes part in no
// computation on distances and is carried along as it stands.
bool distance_finie(const enreg_point_gps &point);
