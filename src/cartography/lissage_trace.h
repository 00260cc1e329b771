#pragma once
// The re-survey window's point list and the computations that clean a recorded trace up:
// densification of the long gaps, Bezier curves and the simple smoothing of poor stretches.
// Pure computations on the list: the window owns the list and draws it.
//
// Points are 1-based in the window's words ("point 1", "the last point"); here point k is
// at [k - 1].

#include "base/enreg_point_gps.h"
#include "base/limites_feuille.h"

#include <QPoint>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Capacity of the point list: a GPS file is read up to it, densification never passes it.
inline constexpr int capacite_trace = points_gps_max;

using liste_points_gps = std::vector<enreg_point_gps>;

// Passes of the whole simple smoothing, shown on the gauge: 21 + 19 + 17.
inline constexpr int passes_lissage = 57;

// Told the passes run so far out of passes_lissage.
using progression_lissage = std::function<void(int fait, int total)>;

// Sum of the distances between consecutive points, a zero distance counting as 1 metre.
double longueur_gps(std::span<const enreg_point_gps> points);
// Odometer value of the last point minus that of the first; 1.0 when that is not above 0
// (and for fewer than 2 points).
double longueur_odometre(std::span<const enreg_point_gps> points);

// Cuts every odometer gap above 10.0 m by inserting midpoints, in 20 passes that each halve a
// gap once, never making the list longer than capacite_trace.
void rajoute_points_gps(liste_points_gps &points);

// The Bezier curve of `controle` (degree N - 1), sampled at N evenly spaced parameters: the
// ends are the first and the last control point, the inner points are rounded to the metre.
// Fewer than 3 control points come back as they are.
std::vector<QPoint> calcule_bezier(std::span<const QPoint> controle);

// The simple smoothing: Bezier curves over the poor stretches with windows of 27, 20 and 13
// points, until the trace is no longer than `longueur_odometre_trace`. Positions only: the
// odometer value, HDOP and fix of every point stay as they are; the two ends and the points
// of good fix never move. A point flagged in `tenus` (one flag a point, or none at all) counts
// as a point of good fix at every threshold, however low the passes bring it.
void lissage(liste_points_gps &points, double longueur_odometre_trace,
             const progression_lissage &progression = {}, const std::vector<bool> &tenus = {});
