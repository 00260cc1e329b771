/*
 * Synthetic GPS traces are laid along small hand-built road layers, and the tests check what
 * lissage_ign makes of them: moved points, nodes kept, corridor radii tried and outcome. The
 * smoothing works in place on the list it is given, so a test that expects an untouched trace
 * copies it first. Traces are in world metres while road segments are stored relative to the map's
 * origin, and the helpers convert between the two. The last test runs the same smoothing over each
 * sheet of a generated base, with the densification and the view limits applied.
 */
#include "support/base_fabriquee.h"
#include "support/champ_packe.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "cartography/lissage_ign.h"
#include "cartography/reprise_carto.h"
#include "core/chargement_base.h"
#include "points_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// The map's origin in world metres. A stored x is counted from limite_x and a stored y is counted
// down from limite_y.
constexpr std::int32_t limite_x = 600000;
constexpr std::int32_t limite_y = 2400000;

// A roads layer in world metres, stored map-relative as the layers are.
struct couche_routes
{
    std::vector<maillon_couche> segments;

    void segment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    {
        // The y axis turns over: world (xa, ya) is stored as (1000, 5000), since ya lies 5000 m
        // below limite_y. distance_aux_routes undoes the same change.
        segments.push_back({x1 - limite_x, limite_y - y1, x2 - limite_x, limite_y - y2, 0});
    }
    // A straight road cut every `pas` metres.
    void route(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int morceaux)
    {
        // morceaux is a number of pieces: 1000 m in 20 gives pieces of 50 m. Both ends are
        // computed from the whole length, so the end of piece k is exactly the start of piece k +
        // 1 even when the division truncates; adding up a rounded step could leave the road short
        // of its end.
        for (int k = 0; k < morceaux; ++k)
            segment(x1 + (x2 - x1) * k / morceaux, y1 + (y2 - y1) * k / morceaux,
                    x1 + (x2 - x1) * (k + 1) / morceaux, y1 + (y2 - y1) * (k + 1) / morceaux);
    }
};

constexpr std::int32_t xa = limite_x + 1000;
constexpr std::int32_t ya = limite_y - 5000;

// A trace along ya + decalage from xa + debut, one point every 10 m, odometer = distance
// along x, wandering by up to `bruit` metres.
liste_points_gps trace_le_long(int debut, int fin, int decalage, int bruit, unsigned graine = 1)
{
    // A fixed seed gives the same trace at each run, so a failure can be replayed from the graine
    // in its message.
    std::mt19937 alea(graine);
    std::uniform_int_distribution<int> ecart(-bruit, bruit);
    liste_points_gps points;
    // fin is included: 0 to 1000 gives 101 points. The odometer starts at 0 whatever debut is, so
    // a trace from -150 to 1000 ends at 1150.
    for (int x = debut; x <= fin; x += 10)
        points.push_back(point_trace(xa + x, ya + decalage + ecart(alea), float(x - debut), 4.0f, '1'));
    return points;
}

resultat_lissage_ign lisse(liste_points_gps &points, const couche_routes &couche, int rayon = 160)
{
    // The odometer length is measured on the points as they come in, before the smoothing moves
    // them.
    return lissage_ign(points, longueur_odometre(points), couche.segments, limite_x, limite_y, rayon);
}

// Metres from world point p to the nearest segment of `routes` (map-relative, as stored).
double distance_aux_routes(const enreg_point_gps &p, std::span<const maillon_couche> routes, std::int32_t lx,
                           std::int32_t ly)
{
    // This value comes back when no segment is near, which is far above the limits the callers
    // test and so makes them fail.
    double mini = std::numeric_limits<double>::max();
    for (const maillon_couche &s : routes) {
        const double ax = double(s.x1) + lx, ay = double(ly) - s.y1;
        const double bx = double(s.x2) + lx, by = double(ly) - s.y2;
        // Segments whose bounding box is more than 100 m away are skipped to keep the search
        // short. A result is therefore exact only up to 100 m, ample for limits of 1.5 m.
        if (std::min(ax, bx) > p.x + 100 || std::max(ax, bx) < p.x - 100 || std::min(ay, by) > p.y + 100
            || std::max(ay, by) < p.y - 100)
            continue;
        const double dx = bx - ax, dy = by - ay;
        const double l2 = dx * dx + dy * dy;
        // t places the foot of the perpendicular along the segment, held to 0..1 so that it stays
        // between the ends. For (0,0)-(10,0) and the point (13,4), 130/100 is brought back to 1
        // and the distance is 5. A segment of zero length takes t = 0, which avoids a division by
        // zero.
        const double t = l2 > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
        mini = std::min(mini, std::hypot(p.x - ax - t * dx, p.y - ay - t * dy));
    }
    return mini;
}

} // namespace

TEST(couloir_trace, point_dans_le_rayon_d_un_point_du_trace_et_dans_la_vue)
{
    const liste_points_gps points{point_trace(0, 0, 0.0f), point_trace(1000, 0, 1000.0f), point_trace(5000, 5000, 0.0f)};
    const couloir_trace couloir(points, 30);
    // The limit itself counts as inside: 18² + 24² = 900 = 30², while one metre more gives 18² +
    // 25² = 949.
    EXPECT_TRUE(couloir.contient(1018, 24));  // 30 m exactly
    EXPECT_FALSE(couloir.contient(1018, 25));
    EXPECT_FALSE(couloir.contient(500, 0));   // between two points, far from both
    EXPECT_TRUE(couloir.contient(4990, 5020));
    EXPECT_FALSE(couloir.contient(-100000, 0));
    // The view shows world x 0..99, y 0..-99 at 1 m a pixel.
    const couloir_trace vu(points, 30, vue_carte{0, 0, 1.0, 100, 100});
    EXPECT_TRUE(vu.contient(10, -10));
    EXPECT_FALSE(vu.contient(10, 10));    // above the view
    EXPECT_FALSE(vu.contient(-10, -10));  // left of it
    EXPECT_FALSE(vu.contient(980, -10));  // near point 2, outside the view
}

TEST(lissage_ign, trace_loin_des_routes_garde_ses_points_interieurs)
{
    // At 3000 m the road is far outside the 160 m corridor, so it brings no node and only the two
    // ends of the trace are left.
    couche_routes couche;
    couche.route(xa, ya + 3000, xa + 1000, ya + 3000, 10);
    liste_points_gps points = trace_le_long(0, 500, 0, 5);
    // Odometer a little longer than the trace: the simple smoothing leaves it alone.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].pk_metres = float(i * 12);
    // Copied after the odometer is rewritten, so that only changes made by the smoothing can show.
    const liste_points_gps avant = points;
    const resultat_lissage_ign r = lisse(points, couche);
    EXPECT_EQ(r.issue, issue_lissage_ign::reussi);
    ASSERT_EQ(r.noeuds.size(), 2u);
    EXPECT_EQ(r.noeuds[0].repere, 1);
    EXPECT_EQ(r.noeuds[1].repere, 2);
    EXPECT_EQ(r.noeuds[1].retenu, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(valeur_de(points[i].x), valeur_de(avant[i].x));
        EXPECT_EQ(valeur_de(points[i].y), valeur_de(avant[i].y));
        EXPECT_EQ(float(points[i].hdop), float(avant[i].hdop));
    }
}

TEST(lissage_ign, trace_bruite_le_long_d_une_route_droite_finit_dessus)
{
    couche_routes couche;
    // Twenty pieces of 50 m have 21 distinct ends, the number of nodes expected below. The trace
    // runs between 3 m under and 15 m over the road, so the whole road is in the corridor.
    couche.route(xa, ya, xa + 1000, ya, 20);
    for (unsigned graine = 1; graine <= 5; ++graine) {
        liste_points_gps points = trace_le_long(0, 1000, 6, 9, graine);
        const resultat_lissage_ign r = lisse(points, couche);
        EXPECT_EQ(r.issue, issue_lissage_ign::reussi);
        EXPECT_EQ(r.noeuds.size(), 21u);
        for (const enreg_point_gps &p : points)
            EXPECT_LE(std::abs(p.y - ya), 1) << "graine " << graine << ", x " << p.x - xa;
        // The ends must land on the road's ends exactly, in x as well; the metre of tolerance
        // above is for y only.
        EXPECT_EQ(points.front().x, xa);
        EXPECT_EQ(points.back().x, xa + 1000);
    }
}

TEST(lissage_ign, branche_en_impasse_elaguee)
{
    couche_routes couche;
    couche.route(xa, ya, xa + 1000, ya, 20);
    // The branch leaves from xa + 500, a cut of the main road, so the two share a node. Its 120 m
    // fit inside the 160 m corridor: it has to go by pruning, not by lying out of reach.
    couche.route(xa + 500, ya, xa + 500, ya + 120, 2);
    liste_points_gps points = trace_le_long(0, 1000, 4, 6);
    const resultat_lissage_ign r = lisse(points, couche);
    EXPECT_EQ(r.issue, issue_lissage_ign::reussi);
    // A single radius shows that no junction was left after pruning, so the corridor was not
    // narrowed.
    EXPECT_EQ(r.rayons, std::vector<int>{160});
    ASSERT_EQ(r.noeuds.size(), 21u);
    for (const noeud_ign &n : r.noeuds) {
        EXPECT_EQ(valeur_de(n.y), ya);
        EXPECT_EQ(n.retenu, 1);
    }
    for (const enreg_point_gps &p : points)
        EXPECT_LE(std::abs(p.y - ya), 1);
}

TEST(lissage_ign, premier_point_eloigne_a_son_propre_noeud)
{
    couche_routes couche;
    couche.route(xa, ya, xa + 1000, ya, 20);
    // The trace starts 150 m before the road. That is inside the 160 m radius, yet the start must
    // keep a node of its own instead of being pulled to the road's first end.
    liste_points_gps points = trace_le_long(-150, 1000, 0, 0);
    const resultat_lissage_ign r = lisse(points, couche);
    ASSERT_GE(r.noeuds.size(), 2u);
    EXPECT_EQ(valeur_de(r.noeuds[0].x), xa - 150);
    EXPECT_EQ(r.noeuds[0].repere, 1);
    EXPECT_EQ(valeur_de(r.noeuds[1].x), xa);
    EXPECT_EQ(r.noeuds[1].repere, 10);
    // The gap between the first two nodes has no road under it, and retenu is expected to be 0 on
    // the node reached across it.
    EXPECT_EQ(r.noeuds[1].retenu, 0);
}

TEST(lissage_ign, couloir_retreci_tant_qu_un_carrefour_reste)
{
    couche_routes couche;
    couche.route(xa, ya, xa + 1000, ya, 20);
    // A short loop beside the road: two junctions no pruning removes.
    couche.segment(xa + 400, ya, xa + 450, ya + 10);
    // The loop's ends fall on cuts of the main road, at 400 and 500 m, and its top is only 10 m
    // away, so even the narrowest corridor below still holds it.
    couche.segment(xa + 450, ya + 10, xa + 500, ya);
    liste_points_gps points = trace_le_long(0, 1000, 0, 1);
    const resultat_lissage_ign r = lisse(points, couche);
    // Each radius is nine tenths of the one before, rounded to the nearest, with exact halves
    // going to the even number: 105 gives 94.5, then 94, and 55 gives 49.5, then 50. The next
    // after 26 would be 23.
    EXPECT_EQ(r.rayons, (std::vector<int>{160, 144, 130, 117, 105, 94, 85, 76, 68, 61, 55, 50, 45, 40, 36, 32, 29, 26}));
}

TEST(lissage_ign, rayon_du_clic_reduit_par_cinquiemes_jusqu_a_25)
{
    EXPECT_EQ(rayon_couloir_clic(0, rayon_couloir_initial), 160);
    std::vector<int> suite;
    int rayon = 160;
    // Each result is fed to the next call. 160 × 4/5 = 128, then 102.4 gives 102 and 81.6 gives
    // 82; 27 would give 21.6 and is held at 25, where the radius stays.
    for (int k = 0; k < 10; ++k)
        suite.push_back(rayon = rayon_couloir_clic(2, rayon));
    EXPECT_EQ(suite, (std::vector<int>{128, 102, 82, 66, 53, 42, 34, 27, 25, 25}));
    // After a simple smoothing or a roundabout the trace is reloaded and the corridor starts
    // at 200 m, not narrowed.
    EXPECT_EQ(rayon_couloir_clic(1, 40), 200);
    EXPECT_EQ(rayon_couloir_clic(3, 40), 200);
}

TEST(lissage_ign, couloir_injecte_decide_des_segments_retenus)
{
    couche_routes couche;
    couche.route(xa, ya, xa + 1000, ya, 20);
    liste_points_gps points = trace_le_long(0, 1000, 0, 0);
    int appels = 0;
    const resultat_lissage_ign r = lissage_ign(
        points, longueur_odometre(points), couche.segments, limite_x, limite_y, 160, std::nullopt,
        [&appels](std::int32_t x, std::int32_t, std::int32_t rayon) {
            // The counter proves that the injected test was really consulted; without it, a
            // version that ignored the argument would fail less clearly. The x received is a world
            // coordinate, comparable with xa.
            ++appels;
            EXPECT_EQ(rayon, 160);
            return x <= xa + 500;
        });
    EXPECT_GT(appels, 0);
    // The road's first half, then a jump to the end of the trace.
    ASSERT_EQ(r.noeuds.size(), 12u);
    // Ten pieces up to xa + 500 give 11 nodes, and the trace's last point, 500 m further on, is
    // the twelfth.
    EXPECT_EQ(r.noeuds.back().x, xa + 1000);
    EXPECT_EQ(r.noeuds.back().retenu, 0);
}

TEST(lissage_ign, deux_extremites_sur_un_noeud_refuse_et_trace_garde)
{
    couche_routes couche;
    // A closed square of 200 m. The trace goes round it 3 m inside, from (3, 3) to (3, 10), so the
    // corner (xa, ya) is the nearest node to both its ends, the others being about 40 m away or
    // more.
    couche.route(xa, ya, xa + 200, ya, 4);
    couche.route(xa + 200, ya, xa + 200, ya + 200, 4);
    couche.route(xa + 200, ya + 200, xa, ya + 200, 4);
    couche.route(xa, ya + 200, xa, ya, 4);
    liste_points_gps points;
    // pk runs on through the four loops, so the odometer keeps growing by 10 m a point around the
    // corners.
    float pk = 0.0f;
    for (int x = 3; x <= 200; x += 10, pk += 10.0f)
        points.push_back(point_trace(xa + x, ya + 3, pk, 4.0f, '1'));
    for (int y = 10; y <= 200; y += 10, pk += 10.0f)
        points.push_back(point_trace(xa + 197, ya + y, pk, 4.0f, '1'));
    for (int x = 190; x >= 0; x -= 10, pk += 10.0f)
        points.push_back(point_trace(xa + x, ya + 197, pk, 4.0f, '1'));
    for (int y = 190; y >= 2; y -= 10, pk += 10.0f)
        points.push_back(point_trace(xa + 3, ya + y, pk, 4.0f, '1'));
    const liste_points_gps avant = points;
    const resultat_lissage_ign r = lisse(points, couche);
    EXPECT_EQ(r.issue, issue_lissage_ign::impossible);
    EXPECT_TRUE(r.noeuds.empty());
    // A refusal must leave the list as it was, with no point already moved when the difficulty is
    // found.
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(valeur_de(points[i].x), valeur_de(avant[i].x));
        EXPECT_EQ(valeur_de(points[i].y), valeur_de(avant[i].y));
    }
}

TEST(lissage_ign, table_des_noeuds_pleine_et_depart_eloigne_refuse)
{
    couche_routes couche;
    // Pieces of 1 m bring 1101 road ends on their own, and the start, 150 m from the road, needs a
    // node besides.
    couche.route(xa, ya, xa + 1100, ya, 1100);
    liste_points_gps points = trace_le_long(-150, 1100, 0, 0);
    const liste_points_gps avant = points;
    const resultat_lissage_ign r = lisse(points, couche);
    EXPECT_EQ(r.issue, issue_lissage_ign::impossible);
    EXPECT_EQ(points.size(), avant.size());
    EXPECT_EQ(valeur_de(points[5].x), valeur_de(avant[5].x));
}

TEST(lissage_ign, trace_posee_sur_une_route_plus_longue_que_l_odometre_y_reste)
{
    // A winding road some 9 % longer than the odometer counted (the map's line is finer than
    // the road driven, or the odometer reads short): once laid on the road, the trace is
    // longer than the odometer and the closing smoothing runs all its passes.
    couche_routes couche;
    // Three waves of 400 m, 40 m high on either side. The slope reaches 0.63, which makes the road
    // about 1.09 times as long as its span in x.
    const auto y_route = [](int x) { return ya + int(std::lround(40.0 * std::sin(x * 2.0 * std::numbers::pi / 400.0))); };
    for (int x = 0; x < 1200; x += 20)
        couche.segment(xa + x, y_route(x), xa + x + 20, y_route(x + 20));
    for (unsigned graine = 1; graine <= 3; ++graine) {
        std::mt19937 alea(graine);
        std::uniform_int_distribution<int> ecart(-4, 4);
        liste_points_gps points;
        // The odometer is given x, not the distance along the curve: it counts 1200 m where the
        // road measures some 1300.
        for (int x = 0; x <= 1200; x += 8)
            points.push_back(point_trace(xa + x, y_route(x) + ecart(alea), float(x), 4.0f, '1'));
        const resultat_lissage_ign r = lisse(points, couche);
        ASSERT_EQ(r.issue, issue_lissage_ign::reussi) << "graine " << graine;
        for (const enreg_point_gps &p : points)
            EXPECT_LE(distance_aux_routes(p, couche.segments, limite_x, limite_y), 1.5)
                << "graine " << graine << ", x " << p.x - xa;
    }
}

TEST(lissage_ign, base_fabriquee_chaque_lissage_reussi_finit_sur_les_routes)
{
    // Every sheet of a generated base driven with a noisy receiver, a point every 10 m, and
    // smoothed as the window does it after a load: a smoothing that reports no difficulty
    // leaves the trace on the roads layer.
    const base_fabriquee base(petite_base(23));
    const bilan_fabrique &b = base.bilan();
    std::vector<enreg_section> sections;
    ASSERT_EQ(lit_enregistrements(base.dossier_annee() + nom_fichier_sections, sections), std::nullopt);
    t_listes_couches_ign couches;
    ASSERT_EQ(lit_couches_ign(base.dossier_annee(), b.limite_x, b.limite_y, couches), std::nullopt);
    const std::span<const maillon_couche> routes = couches[1];
    std::map<QByteArray, std::vector<enreg_section>> feuilles;
    // Sections keep their file order within a sheet, and the trace below is driven in that order.
    for (const enreg_section &s : sections)
        feuilles[s.voie.octets().toByteArray() + '_' + s.feuille.octets().toByteArray()].push_back(s);
    std::mt19937 alea(23);
    std::uniform_int_distribution<int> ecart(-3, 3);
    int reussis = 0;
    for (const auto &[nom, rangs] : feuilles) {
        liste_points_gps points;
        for (const enreg_section &s : rangs) {
            const double longueur = std::hypot(double(s.x_fin) - s.x_debut, double(s.y_fin) - s.y_debut);
            // The section's end is left out because the next one's start takes over: 25 m give
            // points at 0, 10 and 20. A section of zero length gives none, so the division by
            // longueur is never reached for it.
            for (double d = 0.0; d < longueur; d += 10.0)
                points.push_back(point_trace(s.x_debut + std::int32_t(std::lround((s.x_fin - s.x_debut) * d / longueur)) + ecart(alea),
                                             s.y_debut + std::int32_t(std::lround((s.y_fin - s.y_debut) * d / longueur)) + ecart(alea),
                                             float(double(s.pk_debut) * 1000.0 + d), 3.0f, '1'));
        }
        // The last section has no successor, so its end is added here, without noise, to close the
        // trace.
        points.push_back(point_trace(rangs.back().x_fin, rangs.back().y_fin, float(double(rangs.back().pk_fin) * 1000.0)));
        rajoute_points_gps(points);
        const vue_reprise v = vue_feuille(rangs, 1280, 920);
        // The size given to the view must be the one vue_feuille worked with, or the metres per
        // pixel would describe another extent.
        const resultat_lissage_ign r = lissage_ign(points, longueur_odometre(points), routes, b.limite_x, b.limite_y,
                                                   rayon_couloir_clic(0, rayon_couloir_initial),
                                                   vue_carte{v.origine_x, v.origine_y, v.metres_par_pixel, 1280, 920});
        // A refusal is a permitted outcome and says nothing about the final position, so it is
        // left out here and counted by the last check.
        if (r.issue != issue_lissage_ign::reussi)
            continue;
        ++reussis;
        double somme = 0.0;
        for (const enreg_point_gps &p : points)
            somme += distance_aux_routes(p, routes, b.limite_x, b.limite_y);
        // The mean is tested, not each point, so a few points may lie further off. A single point
        // with no road within 100 m is still enough to exceed the limit.
        EXPECT_LE(somme / double(points.size()), 1.5) << nom.constData();
    }
    // Without this, the test would pass with each sheet refused. For 7 sheets the division gives
    // 3, so at least 4 must succeed.
    EXPECT_GT(reussis, int(feuilles.size()) / 2);
}
