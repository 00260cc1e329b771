#include "enreg_point_gps.h"

#include <cmath>

bool distance_finie(const enreg_point_gps &point)
{
    // Copied out first: the field is unaligned.
    const float pk_metres = point.pk_metres;
    return std::isfinite(pk_metres);
}
