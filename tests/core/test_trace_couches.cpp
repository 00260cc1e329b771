/*
 * Draws small lists of segments through dessine_couche into a painter that records instead of
 * painting, then compares the recorded polylines with the expected ones as text. Segments go in as
 * metres and come out as pixels at a scale of 10, so each case shows both the conversion and where
 * one polyline ends and the next begins. An empty list must draw nothing.
 */
#include "core/trace_couches.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the polylines it is asked to draw, to check the joining itself rather than pixels.
struct peintre_enregistreur
{
    // The points are copied, so the record stays valid if the caller reuses its buffer for the
    // next polyline.
    void drawPolyline(const QPoint *points, int n) { polylignes.emplace_back(points, points + n); }
    std::vector<std::vector<QPoint>> polylignes;
};

using polylignes = std::vector<std::vector<QPoint>>;

polylignes trace(const std::vector<maillon_couche> &segments, const trace_couches::options_trace &o)
{
    peintre_enregistreur peintre;
    // Ten metres make one pixel and the fraction is dropped toward zero: 109 gives 10 and -55
    // gives -5.
    trace_couches::dessine_couche(peintre, segments, trace_couches::echelle_plan_general{10}, o);
    return peintre.polylignes;
}

maillon_couche seg(int x1, int y1, int x2, int y2)
{
    return {x1, y1, x2, y2, -1};
}

// Two points become "[ 0,0 10,0 ]", so a failed comparison prints readable coordinates.
std::string texte(const polylignes &p)
{
    std::string s;
    for (const auto &l : p) {
        s += "[";
        for (const QPoint &q : l)
            s += QStringLiteral(" %1,%2").arg(q.x()).arg(q.y()).toStdString();
        s += " ]";
    }
    return s;
}

} // namespace

TEST(trace_couches, jonction_des_segments)
{
    using trace_couches::parcours;
    struct Cas
    {
        const char *nom;
        std::vector<maillon_couche> segments;
        parcours sens;
        // Not a strict ceiling: with 5 in aller_retour, the first segment gives 4 points, the
        // second still joins and makes 7, and the third starts a new polyline from the shared
        // point.
        int points_max;
        polylignes attendu;
    };
    const Cas cas[] = {
        {"vide", {}, parcours::simple, 1496, {}},
        {"chaine_une_polyligne", {seg(0, 0, 100, 0), seg(100, 0, 100, 100), seg(100, 100, -55, 100)},
         parcours::simple, 1496, {{{0, 0}, {10, 0}, {10, 10}, {-5, 10}}}},
        // Equality is tested in metres: 109 and 100 fall in one pixel but do not join.
        {"egalite_en_metres", {seg(0, 0, 109, 0), seg(100, 0, 200, 0)},
         parcours::simple, 1496, {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}},
        {"limite_de_points", {seg(0, 0, 10, 0), seg(10, 0, 20, 0), seg(20, 0, 30, 0), seg(30, 0, 40, 0)},
         parcours::simple, 3, {{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 0}, {4, 0}}}},
        {"premier_segment_a_l_origine", {seg(0, 0, 10, 10)}, parcours::simple, 1496, {{{0, 0}, {1, 1}}}},
        {"aller_retour", {seg(0, 0, 100, 0), seg(100, 0, 100, 100), seg(500, 500, 600, 500)},
         parcours::aller_retour, 1496,
         {{{0, 0}, {10, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 0}, {10, 10}},
          {{50, 50}, {60, 50}, {50, 50}, {60, 50}}}},
        {"aller_retour_limite_depassee_du_dernier_segment",
         {seg(0, 0, 10, 0), seg(10, 0, 20, 0), seg(20, 0, 30, 0)}, parcours::aller_retour, 5,
         {{{0, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}},
          {{2, 0}, {3, 0}, {2, 0}, {3, 0}}}},
    };
    EXPECT_EQ(trace_couches::options_couche(type_couche::frontieres).sens, parcours::aller_retour);
    EXPECT_EQ(trace_couches::options_couche(type_couche::routes).sens, parcours::simple);
    for (const Cas &c : cas) {
        trace_couches::options_trace o;
        o.sens = c.sens;
        o.points_max = c.points_max;
        EXPECT_EQ(texte(trace(c.segments, o)), texte(c.attendu)) << c.nom;
    }
}

