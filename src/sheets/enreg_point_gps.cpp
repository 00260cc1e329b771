#include "enreg_point_gps.h"

#include <cmath>

bool point_gps_valide(const enreg_point_gps &point)
{
    // Copied out first: the fields are unaligned.
    const float hdop = point.hdop;
    const float pk_metres = point.pk_metres;
    return std::isfinite(hdop) && std::isfinite(pk_metres);
}
