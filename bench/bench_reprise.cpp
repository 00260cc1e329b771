// The re-survey window's redraw (map layers, every section, the trace) and its marker choice
// on a mouse move, on a large base and a full trace.
//   bench_reprise [--segments 200000] [--sections 20000] [--points 8000] [--passes 9]

#include "cartography/dessin_reprise.h"
#include "cartography/reprise_carto.h"
#include "outils_bench.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <random>

// Builds a synthetic map and GPS trace in memory, then times two things against one shared view: a
// full redraw into an offscreen image, and the marker choice for a run of mouse positions. The
// view is derived from two rows laid on the trace, so the trace has to exist before them.
int main(int argc, char **argv)
{
    const auto segments = outils_bench::option(argc, argv, "--segments", 200000);
    const auto nombre_sections = outils_bench::option(argc, argv, "--sections", 20000);
    const auto nombre_points = outils_bench::option(argc, argv, "--points", 8000);
    const int passes = int(outils_bench::option(argc, argv, "--passes", 9));

    // A 20 km square map, short segments scattered over it; the view shows a 6 km sheet.
    std::mt19937 aleas(7);
    // The fixed seed repeats the same map on every run with the same options, provided the order
    // of the draws is kept.
    std::uniform_int_distribution<int> position(0, 20000), pas(-60, 60);
    t_listes_couches_ign couches;
    for (long long k = 0; k < segments; ++k) {
        const int x = position(aleas), y = position(aleas);
        couches[std::size_t(k % nombre_couches_ign)].push_back({x, y, x + pas(aleas), y + pas(aleas), 0});
    }
    t_liste_sections sections;
    for (long long k = 0; k < nombre_sections; ++k) {
        const int x = position(aleas), y = position(aleas);
        sections.noeuds.push_back(maillon_section{x, y, x + pas(aleas), y + pas(aleas)});
    }
    // Segments and sections are offsets from this corner, while the trace is absolute with y
    // decreasing: its start, limite_x + 7000 and limite_y - 10000, matches map point (7000,
    // 10000).
    const std::int32_t limite_x = 600000, limite_y = 2420000;
    std::vector<enreg_point_gps> trace;
    for (long long k = 0; k < nombre_points; ++k)
        trace.push_back({limite_x + 7000 + std::int32_t(k * 6000 / nombre_points), limite_y - 10000 + pas(aleas) / 10,
                         3.0f, '1', float(k)});
    std::vector<enreg_section> rangs(2);
    rangs[0].x_debut = trace.front().x;
    rangs[0].y_debut = trace.front().y;
    rangs[1].x_fin = trace.back().x;
    rangs[1].y_fin = trace.back().y;
    // The two rows meet at the middle point; with 8000 points, index 4000 gives x = 607000 + 3000
    // = 610000.
    rangs[0].x_fin = rangs[1].x_debut = trace[trace.size() / 2].x;
    rangs[0].y_fin = rangs[1].y_debut = trace[trace.size() / 2].y;

    QImage image(1280, 900, QImage::Format_RGB32);
    const vue_reprise vue = vue_feuille(rangs, image.width(), image.height());
    const contenu_carte_reprise contenu{&couches, &sections, limite_x, limite_y, true};
    const double dessin = outils_bench::mesure(passes, [&] {
        QPainter peintre(&image);
        // The trace is painted second so that it lies over the map.
        dessine_couches_carto(peintre, image.rect(), vue, contenu);
        dessine_couche_gps(peintre, vue, trace, mode_reprise::feuille_stockee);
    });
    outils_bench::affiche("dessin_reprise", dessin, "ms", 1, 150);

    // The sum reaches the exit status, so the compiler cannot drop the timed calls as unused.
    int choisi = 0;
    const double souris = outils_bench::mesure(passes, [&] {
        for (int k = 0; k < 100; ++k)
            choisi += choix_marqueur(trace, vue, mode_reprise::feuille_stockee, false, 640 + k, 450);
    });
    // Each pass makes 100 choices, hence the division to get the time of one move.
    outils_bench::affiche("souris_reprise", souris / 100.0, "ms", 3, 10);
    return choisi == -1 ? 1 : 0;
}
