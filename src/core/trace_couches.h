#pragma once
// Map layers drawn as polylines: the one joining rule of the general map and the zoom map.
//
// A layer's segments are taken in list order. A segment whose start equals the previous
// segment's end (map-relative metres, compared exactly, before any scaling) continues the
// current polyline while that polyline holds fewer than `points_max` points; otherwise the
// current polyline is drawn (when it holds 2 points or more) and a new one starts at the
// segment's start. The segment then adds its end; in aller_retour mode (the commune
// borders) it adds its end, its start and its end again, so that each border segment is
// traced forward, back and forward. The last polyline is drawn at the end. The first
// segment of a layer always starts a polyline.
//
// Each point is placed by the caller's transform, metres to pixels of its own image:
//     QPoint transforme(std::int32_t x, std::int32_t y)
// called for each end of each segment, in list order. The general map uses
// echelle_plan_general (x div divide, y div divide); the zoom map passes its own.
//
// The polylines go to a painter through drawPolyline(const QPoint *, int), one call per
// polyline, the point buffer reused: a QPainter (its pen, clipping and hints as the caller
// set them; the maps keep antialiasing off), or a traceur_image (platform/trace_image.h),
// whose pixels the general map's flood fill relies on.

#include "core/listes_carte.h"

#include <QPoint>
#include <cstdint>
#include <span>
#include <vector>

namespace trace_couches {

// Pixel coordinates beyond this, either way, lie far outside any map picture yet well inside
// what the painter's fixed-point coordinates hold: positions are saturated or dropped there.
inline constexpr std::int32_t pixel_limite = 4'000'000;

// Limit on a polyline's points; a polyline may exceed it by the points of its last segment
// (1 point, or 3 in aller_retour mode).
inline constexpr int points_max_polyligne = 1496;

enum class parcours {
    simple,       // each segment adds its end
    aller_retour, // each segment adds its end, its start, its end (commune borders)
};

struct options_trace
{
    parcours sens = parcours::simple;
    int points_max = points_max_polyligne;
};

// The general map's transform: map-relative metres to general-map pixels, division
// truncating towards zero. `divide` (metres per pixel) must not be 0.
struct echelle_plan_general
{
    std::int32_t divide = 1;
    QPoint operator()(std::int32_t x, std::int32_t y) const { return {x / divide, y / divide}; }
};

// The options a layer kind (type_couche, 1..4) is drawn with on the maps: the commune
// borders forward, back and forward; the others one way.
options_trace options_couche(int type);

// Collects the points of the polylines of one layer and draws each polyline when it ends.
// The buffer is kept from one polyline to the next. Exposed for callers that join other
// lists of segments (same rule); dessine_couche() below is the usual entry.
template <class Peintre>
class polylignes
{
public:
    polylignes(Peintre &peintre, const options_trace &options)
        : peintre_(peintre), options_(options)
    {
        points_.reserve(std::size_t(options.points_max) + 3);
    }
    polylignes(const polylignes &) = delete;
    polylignes &operator=(const polylignes &) = delete;
    ~polylignes() { vide(); }

    // One segment, its ends in metres (x1, y1 → x2, y2); `transforme` as described above.
    template <class Transforme>
    void ajoute(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                Transforme &&transforme)
    {
        const bool suite = !points_.empty() && x1 == fin_x_ && y1 == fin_y_
                           && int(points_.size()) < options_.points_max;
        if (!suite) {
            vide();
            points_.push_back(transforme(x1, y1));
        }
        const QPoint fin = transforme(x2, y2);
        points_.push_back(fin);
        if (options_.sens == parcours::aller_retour) {
            points_.push_back(suite ? transforme(x1, y1) : points_.front());
            points_.push_back(fin);
        }
        fin_x_ = x2;
        fin_y_ = y2;
    }

    // Draws the current polyline (when it holds 2 points or more) and empties it.
    void vide()
    {
        if (points_.size() >= 2)
            peintre_.drawPolyline(points_.data(), int(points_.size()));
        points_.clear();
    }

private:
    Peintre &peintre_;
    options_trace options_;
    std::vector<QPoint> points_;
    std::int32_t fin_x_ = 0;
    std::int32_t fin_y_ = 0;
};

// Draws one layer's segments joined into polylines (rule at the top of this file).
template <class Peintre, class Transforme>
void dessine_couche(Peintre &peintre, std::span<const maillon_couche> segments,
                    Transforme &&transforme, const options_trace &options = {})
{
    polylignes trace(peintre, options);
    for (const maillon_couche &s : segments)
        trace.ajoute(s.x1, s.y1, s.x2, s.y2, transforme);
}

} // namespace trace_couches
