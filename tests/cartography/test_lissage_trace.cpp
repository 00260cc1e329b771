/*
 * These tests cover the steps that work on the trace alone, without roads: filling long gaps,
 * computing the curve that replaces a run of points, and smoothing window by window until the
 * trace is no longer than the odometer says. lissage takes that target length as an argument, so a
 * test sets how far it goes: 1.0 makes it run all its passes, and a value near the present length
 * stops it early or at once. Points are changed in place and compared with a copy taken before.
 */
#include "support/champ_packe.h"
#include "points_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The values are compared as exact floats, which works because halving 25 gives 12.5 and 6.25,
// both exact in binary.
std::vector<float> odometres(const liste_points_gps &points)
{
    std::vector<float> v;
    for (const enreg_point_gps &p : points)
        v.push_back(valeur_de(p.pk_metres));
    return v;
}

// The curve point at t by repeated interpolation, the textbook way.
QPointF de_casteljau(std::vector<QPointF> p, double t)
{
    // Each round blends neighbours and leaves one point fewer. Working in place is sound because
    // p[k + 1] is read before its own turn to be overwritten. The list is a copy, and must hold at
    // least one point.
    for (std::size_t n = p.size(); n > 1; --n)
        for (std::size_t k = 0; k + 1 < n; ++k)
            p[k] = p[k] * (1.0 - t) + p[k + 1] * t;
    return p.front();
}

// Exact comparison of the stored position only; odometer, HDOP and fix are left to the caller.
bool meme_position(const enreg_point_gps &a, const enreg_point_gps &b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

TEST(densification, ecarts_longs_coupes_par_moities_jamais_a_dix_metres)
{
    // A gap of 25 m is halved to 12.5, still over 10, and halved again to 6.25: three new points.
    // Each half is computed from its two neighbours, so position and odometer are cut together.
    liste_points_gps points{point_trace(0, 0, 0.0f), point_trace(100, -40, 25.0f)};
    rajoute_points_gps(points);
    EXPECT_EQ(odometres(points), (std::vector<float>{0.0f, 6.25f, 12.5f, 18.75f, 25.0f}));
    // Integer halves truncate toward zero: (0 + -40) / 2 = -20, (-20 + -40) / 2 = -30 ...
    EXPECT_EQ(valeur_de(points[2].x), 50);
    EXPECT_EQ(valeur_de(points[2].y), -20);
    EXPECT_EQ(valeur_de(points[3].x), 75);
    EXPECT_EQ(valeur_de(points[3].y), -30);
    EXPECT_EQ(valeur_de(points[1].y), -10);

    // A gap of exactly 10 m is left whole, and 10.001 m is cut.
    liste_points_gps dix{point_trace(0, 0, 0.0f), point_trace(0, 10, 10.0f), point_trace(0, 20, 20.0f)};
    rajoute_points_gps(dix);
    EXPECT_EQ(dix.size(), 3u);
    liste_points_gps a_peine{point_trace(0, 0, 0.0f), point_trace(0, 10, 10.001f)};
    rajoute_points_gps(a_peine);
    EXPECT_EQ(a_peine.size(), 3u);
}

TEST(densification, jamais_au_dela_de_la_capacite_de_la_liste)
{
    liste_points_gps points;
    // Each gap of 1000 m would need 127 new points to come down to 7.8 m, so the list fills up
    // long before the gaps are dealt with.
    for (int i = 0; i < 1000; ++i)
        points.push_back(point_trace(0, i * 1000, float(i * 1000)));
    rajoute_points_gps(points);
    EXPECT_EQ(points.size(), std::size_t(capacite_trace));

    liste_points_gps presque;
    // Only one place is free. The first gap takes it, as the point at 10 m shows, and the later
    // gaps of 20 m stay.
    for (int i = 0; i < capacite_trace - 1; ++i)
        presque.push_back(point_trace(0, i * 20, float(i * 20)));
    rajoute_points_gps(presque);
    EXPECT_EQ(presque.size(), std::size_t(capacite_trace));
    EXPECT_EQ(float(presque[1].pk_metres), 10.0f);
}

TEST(densification, nouveau_point_prend_son_fix_de_la_paire)
{
    struct cas
    {
        char precedent, suivant, attendu;
    };
    // The new point takes the fix of the following point, except in the pair '1' then '2', where
    // it keeps '1'. The order therefore matters: '2','0' gives '0' while '0','2' gives '2'.
    const cas table[] = {{'1', '1', '1'}, {'2', '1', '1'}, {'1', '2', '1'}, {'2', '2', '2'},
                         {'0', '2', '2'}, {'2', '0', '0'}, {'1', '5', '5'}, {'5', '1', '1'}};
    for (const cas &c : table) {
        liste_points_gps points{point_trace(0, 0, 0.0f, 1.0f, c.precedent), point_trace(0, 20, 20.0f, 3.0f, c.suivant)};
        rajoute_points_gps(points);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[1].qualite, c.attendu) << c.precedent << c.suivant;
        // The HDOP is the mean of the pair: (1 + 3) / 2 = 2.
        EXPECT_EQ(float(points[1].hdop), 2.0f);
    }
}

TEST(bezier, moins_de_trois_points_rendus_tels_quels)
{
    EXPECT_TRUE(calcule_bezier({}).empty());
    const std::vector<QPoint> un{{5, 7}};
    EXPECT_EQ(calcule_bezier(un), un);
    const std::vector<QPoint> deux{{5, 7}, {-3, 40}};
    EXPECT_EQ(calcule_bezier(deux), deux);
}

TEST(bezier, petites_courbes_calculees_a_la_main)
{
    // The curve has as many points as its control polygon, at equal steps of t. Here the middle
    // one is at t = 1/2 with weights 1, 2, 1 (/4): x = 40/4 = 10, y = 40/4 = 10.
    EXPECT_EQ(calcule_bezier(std::vector<QPoint>{{0, 0}, {10, 20}, {20, 0}}),
              (std::vector<QPoint>{{0, 0}, {10, 10}, {20, 0}}));
    // t = 1/3: weights 8, 12, 6, 1 (/27): x = 210/27 = 7.8, y = 540/27 = 20; t = 2/3 mirrors it.
    EXPECT_EQ(calcule_bezier(std::vector<QPoint>{{0, 0}, {0, 30}, {30, 30}, {30, 0}}),
              (std::vector<QPoint>{{0, 0}, {8, 20}, {22, 20}, {30, 0}}));
}

TEST(bezier, accord_avec_de_casteljau_sur_des_polygones_au_hasard)
{
    std::mt19937 alea(17);
    std::uniform_int_distribution<int> coordonnee(-50000, 50000);
    for (int essai = 0; essai < 200; ++essai) {
        // Sizes run from 3 to 27, and 27 is also the number of points in the first window of the
        // early-stop test below.
        const int n = 3 + essai % 25;
        std::vector<QPoint> controle;
        std::vector<QPointF> reels;
        for (int k = 0; k < n; ++k) {
            controle.emplace_back(600000 + coordonnee(alea), 2400000 + coordonnee(alea));
            reels.emplace_back(controle.back());
        }
        const std::vector<QPoint> courbe = calcule_bezier(controle);
        ASSERT_EQ(courbe.size(), controle.size());
        EXPECT_EQ(courbe.front(), controle.front());
        EXPECT_EQ(courbe.back(), controle.back());
        for (int j = 1; j + 1 < n; ++j) {
            const QPointF attendu = de_casteljau(reels, double(j) / (n - 1));
            // Rounding to whole metres can move each coordinate by 0.5, thus the point by up to
            // 0.71 m; a limit of 1 m leaves little room for any other error.
            EXPECT_LE(std::hypot(courbe[j].x() - attendu.x(), courbe[j].y() - attendu.y()), 1.0)
                << "n = " << n << ", j = " << j;
        }
    }
}

TEST(lissage, garde_odometre_hdop_fix_extremites_et_bons_points)
{
    for (unsigned graine = 1; graine <= 30; ++graine) {
        const liste_points_gps avant = trace_bruitee(graine, 300);
        liste_points_gps points = avant;
        // No trace here gets as short as 1 m, so the smoothing never stops early and the rules are
        // checked after all its passes.
        lissage(points, 1.0);
        ASSERT_EQ(points.size(), avant.size());
        bool bouge = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const enreg_point_gps &a = avant[i];
            const enreg_point_gps &p = points[i];
            EXPECT_EQ(float(p.pk_metres), float(a.pk_metres));
            EXPECT_EQ(float(p.hdop), float(a.hdop));
            EXPECT_EQ(p.qualite, a.qualite);
            // A good point has fix '2' and an HDOP above 0 and up to 0.8. Such points are fixed
            // marks that the curves must not move.
            const bool bon = a.qualite == '2' && a.hdop > 0.0f && a.hdop <= 0.8f;
            // A point without HDOP takes no part in any curve.
            if (i == 0 || i + 1 == points.size() || bon || a.hdop <= 0.0f) {
                EXPECT_TRUE(meme_position(p, a)) << "graine " << graine << ", point " << i + 1;
            }
            bouge = bouge || !meme_position(p, a);
        }
        // Without this check, a smoothing that did nothing would satisfy all the others.
        EXPECT_TRUE(bouge) << "graine " << graine;
    }
}

TEST(lissage, fenetre_sautant_un_point_sans_hdop_reecrit_ses_propres_points)
{
    // Poor points zigzagging, one without HDOP in the middle of the first window, which ends
    // on the good point 12.
    liste_points_gps points;
    for (int i = 0; i < 17; ++i)
        points.push_back(point_trace(i * 10, (i % 2) * 30, float(i * 10), 5.0f, '1'));
    points[5].hdop = 0.0f;
    points[11].hdop = 0.5f;
    points[11].qualite = '2';
    const liste_points_gps avant = points;
    std::vector<QPoint> controle;
    // Eleven control points out of twelve: index 5 has no HDOP and is left out.
    for (std::size_t i = 0; i < 12; ++i)
        if (avant[i].hdop > 0.0f)
            controle.emplace_back(valeur_de(avant[i].x), valeur_de(avant[i].y));
    const std::vector<QPoint> courbe = calcule_bezier(controle);

    lissage(points, 1.0, [](int, int) {});
    EXPECT_TRUE(meme_position(points[5], avant[5]));
    // First window of the first pass: the curve lands on the 11 points it was made from.
    liste_points_gps une_passe = avant;
    // c counts the curve's points and i the trace's. After index 5 is skipped they differ by one,
    // so index 6 takes courbe[5]; using i for both would shift the rest of the window.
    std::size_t c = 0;
    for (std::size_t i = 0; i < 12; ++i)
        if (avant[i].hdop > 0.0f) {
            une_passe[i].x = courbe[c].x();
            une_passe[i].y = courbe[c].y();
            ++c;
        }
    liste_points_gps arrete = avant;
    // Stops after its first window: an odometer length just below the length it leaves.
    lissage(arrete, longueur_gps(une_passe) + 0.5);
    // After one window the trace is 0.5 m below the length asked for, so no other window runs. The
    // five points after the window must therefore still be where they were.
    for (std::size_t i = 0; i < arrete.size(); ++i) {
        EXPECT_EQ(valeur_de(arrete[i].x), valeur_de(une_passe[i].x)) << "point " << i + 1;
        EXPECT_EQ(valeur_de(arrete[i].y), valeur_de(une_passe[i].y)) << "point " << i + 1;
    }
}

TEST(lissage, arret_apres_la_fenetre_qui_rend_le_trace_assez_court)
{
    liste_points_gps points;
    // Each step measures hypot(5, 20) = 20.6 m, about 1216 m in all. The zigzag is so marked that
    // smoothing one window takes off far more than the single metre asked for.
    for (int i = 0; i < 60; ++i)
        points.push_back(point_trace(i * 5, (i % 2) * 20, float(i * 5), 5.0f, '1'));
    const liste_points_gps avant = points;
    std::vector<int> progres;
    lissage(points, longueur_gps(avant) - 1.0, [&progres](int fait, int total) {
        EXPECT_EQ(total, passes_lissage);
        progres.push_back(fait);
    });
    // One window of 27 points, then the rest of the first size's 21 passes counted as done.
    EXPECT_EQ(progres, (std::vector<int>{1, 21}));
    EXPECT_LT(longueur_gps(points), longueur_gps(avant) - 1.0);
    EXPECT_FALSE(meme_position(points[10], avant[10]));
    // Index 27 is the first point beyond the window, and nothing from there on may have moved.
    for (std::size_t i = 27; i < points.size(); ++i)
        EXPECT_TRUE(meme_position(points[i], avant[i])) << "point " << i + 1;
}

TEST(lissage, toutes_les_passes_tant_que_le_trace_reste_long)
{
    liste_points_gps points = trace_bruitee(3, 200);
    std::vector<int> progres;
    lissage(points, 1.0, [&progres](int fait, int) { progres.push_back(fait); });
    ASSERT_EQ(progres.size(), std::size_t(passes_lissage));
    // Progress must go up by one at each pass, with no jump, since no size is cut short.
    for (int k = 0; k < passes_lissage; ++k)
        EXPECT_EQ(progres[std::size_t(k)], k + 1);
}

TEST(lissage, trace_plus_court_que_l_odometre_intact)
{
    const liste_points_gps avant = trace_bruitee(5, 100);
    liste_points_gps points = avant;
    int appels = 0;
    // The target is one centimetre above the trace's length, so there is nothing to shorten and
    // progress is never reported.
    lissage(points, longueur_gps(avant) + 0.01, [&appels](int, int) { ++appels; });
    EXPECT_EQ(appels, 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(meme_position(points[i], avant[i]));
}

TEST(lissage, longueurs_comptent_un_pas_nul_pour_un_metre)
{
    const liste_points_gps points{point_trace(0, 0, 100.0f), point_trace(0, 0, 100.0f), point_trace(3, 4, 90.0f)};
    // The step that stays in place counts 1 m and the next hypot(3, 4) = 5. On the odometer the
    // same first step counts 1, and going back from 100 to 90 adds nothing.
    EXPECT_DOUBLE_EQ(longueur_gps(points), 6.0);
    EXPECT_DOUBLE_EQ(longueur_odometre(points), 1.0);
    EXPECT_DOUBLE_EQ(longueur_odometre(liste_points_gps{point_trace(0, 0, 10.0f), point_trace(0, 0, 35.5f)}), 25.5);
}
