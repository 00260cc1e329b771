#pragma once
// Small traces for the smoothing tests: points built in one call, and random noisy traces.

#include "cartography/lissage_trace.h"

#include <random>

inline enreg_point_gps point_trace(std::int32_t x, std::int32_t y, float pk, float hdop = 1.0f, char qualite = '2')
{
    enreg_point_gps p{};
    p.x = x;
    p.y = y;
    p.pk_metres = pk;
    p.hdop = hdop;
    p.qualite = qualite;
    return p;
}

// A trace running east one point every `pas` metres of odometer, wandering up to `bruit`
// metres to either side, with fixes and HDOPs drawn at random among good and poor ones.
inline liste_points_gps trace_bruitee(unsigned graine, int n, int pas = 5, int bruit = 8)
{
    std::mt19937 alea(graine);
    std::uniform_int_distribution<int> ecart(-bruit, bruit);
    const float hdops[] = {0.0f, 0.5f, 0.8f, 1.2f, 2.0f, 3.5f, 6.0f};
    const char qualites[] = {'1', '2', '2', '0'};
    std::uniform_int_distribution<int> choix_hdop(0, 6), choix_qualite(0, 3);
    liste_points_gps points;
    for (int i = 0; i < n; ++i)
        points.push_back(point_trace(1000 + i * pas, 5000 + ecart(alea), float(i * pas),
                                     hdops[choix_hdop(alea)], qualites[choix_qualite(alea)]));
    return points;
}
