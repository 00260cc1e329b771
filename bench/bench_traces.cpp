// Time of the trace computations of the re-survey window on full-size traces:
//   lissage       the simple smoothing of a noisy trace of 8000 points whose length stays
//                 above its odometer length, so that all 57 passes run
//   lissage_ign   the IGN-guided smoothing of 8000 points beside a road, on a roads layer
//                 of 200,000 segments (random roads over some 45 km square); a loop beside
//                 the road keeps a junction, so the corridor narrows down to 25 m
//   repositionne  the rows of an 8400-row sheet laid on a trace of 8000 points
//
//   bench_traces [--points N] [--segments S] [--rangs R] [--passes P]
//
// Prints the median of P warm runs of each, "<figure> <ms> ms".

#include "cartography/lissage_ign.h"
#include "cartography/repositionnement.h"
#include "outils_bench.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace {

constexpr std::int32_t limite_x = 600000;
constexpr std::int32_t limite_y = 2450000;
constexpr std::int32_t depart_x = 620000;
constexpr std::int32_t depart_y = 2420000;

liste_points_gps trace_bruitee(int n, std::mt19937 &alea)
{
    std::uniform_int_distribution<int> bruit(-8, 8);
    liste_points_gps points;
    for (int i = 0; i < n; ++i) {
        enreg_point_gps p{};
        p.x = depart_x + i;
        p.y = depart_y + bruit(alea);
        p.hdop = 3.0f;
        p.qualite = '1';
        p.pk_metres = float(i);
        points.push_back(p);
    }
    return points;
}

// The trace's own road in 50 m segments, then random roads of 20 to 300 m segments.
std::vector<maillon_couche> couche_routes(int nombre, int longueur_trace, std::mt19937 &alea)
{
    std::vector<maillon_couche> segments;
    const auto ajoute = [&segments](double x1, double y1, double x2, double y2) {
        segments.push_back({std::int32_t(x1) - limite_x, limite_y - std::int32_t(y1), std::int32_t(x2) - limite_x,
                            limite_y - std::int32_t(y2), 0});
    };
    for (int x = 0; x < longueur_trace; x += 50)
        ajoute(depart_x + x, depart_y, depart_x + x + 50, depart_y);
    // A short loop beside it keeps two junctions in every corridor: the narrowing runs to the end.
    ajoute(depart_x + 1000, depart_y, depart_x + 1025, depart_y + 10);
    ajoute(depart_x + 1025, depart_y + 10, depart_x + 1050, depart_y);
    const double cote = 45000.0;
    std::uniform_real_distribution<double> position(0.0, cote), longueur(20.0, 300.0),
        cap_initial(0.0, 2 * std::numbers::pi);
    std::normal_distribution<double> virage(0.0, 0.4);
    std::uniform_int_distribution<int> longueur_voie(5, 60);
    while (int(segments.size()) < nombre) {
        double x = position(alea), y = position(alea), cap = cap_initial(alea);
        for (int k = longueur_voie(alea); k > 0 && int(segments.size()) < nombre; --k) {
            cap += virage(alea);
            const double l = longueur(alea);
            const double x2 = std::clamp(x + l * std::cos(cap), 0.0, cote);
            const double y2 = std::clamp(y + l * std::sin(cap), 0.0, cote);
            ajoute(limite_x + x, limite_y - cote + y, limite_x + x2, limite_y - cote + y2);
            x = x2;
            y = y2;
        }
    }
    return segments;
}

} // namespace

int main(int argc, char **argv)
{
    const int nombre_points = int(std::min<long long>(outils_bench::option(argc, argv, "--points", capacite_trace),
                                                      capacite_trace));
    const int nombre_segments = int(outils_bench::option(argc, argv, "--segments", 200000));
    const int nombre_rangs = int(std::min<long long>(outils_bench::option(argc, argv, "--rangs", capacite_feuille),
                                                     capacite_feuille));
    const int passes = int(outils_bench::option(argc, argv, "--passes", 5));
    std::mt19937 alea(7);
    const liste_points_gps trace = trace_bruitee(nombre_points, alea);

    int passes_vues = 0;
    const double ms_lissage = outils_bench::mesure(passes, [&] {
        liste_points_gps points = trace;
        passes_vues = 0;
        lissage(points, 1.0, [&passes_vues](int fait, int) { passes_vues = fait; });
    });
    if (passes_vues != passes_lissage)
        outils_bench::echec(QStringLiteral("le lissage s'est arrêté avant la fin"));
    outils_bench::affiche("lissage", ms_lissage, "ms", 1, 1000);

    const std::vector<maillon_couche> routes = couche_routes(nombre_segments, nombre_points, alea);
    const double ms_ign = outils_bench::mesure(passes, [&] {
        liste_points_gps points = trace;
        const resultat_lissage_ign r =
            lissage_ign(points, longueur_odometre(points), routes, limite_x, limite_y, 160);
        if (r.rayons.size() < 10)
            outils_bench::echec(QStringLiteral("le couloir ne s'est pas resserré"));
        if (r.issue == issue_lissage_ign::impossible)
            outils_bench::echec(QStringLiteral("lissage IGN impossible"));
    });
    outils_bench::affiche("lissage_ign", ms_ign, "ms", 1, 2000);

    std::vector<enreg_section> sections(static_cast<std::size_t>(capacite_feuille));
    std::vector<enreg_commentaire> commentaires(static_cast<std::size_t>(capacite_feuille), nouveau_commentaire());
    const double longueur_km = double(nombre_points - 1) / 1000.0;
    for (int k = 0; k < nombre_rangs; ++k) {
        enreg_section &s = sections[std::size_t(k)];
        s.pk_debut = float(longueur_km * k / nombre_rangs);
        s.pk_fin = float(longueur_km * (k + 1) / nombre_rangs);
        (void)s.ecrit_longueur_km(double(s.pk_fin) - double(s.pk_debut));
    }
    const double ms_repositionne = outils_bench::mesure(passes, [&] {
        liste_points_gps points = trace;
        std::int32_t nombre = nombre_rangs;
        if (!repositionne(points, longueur_odometre(points), 0, {}, u"Voie", {sections, commentaires, nombre}))
            outils_bench::echec(QStringLiteral("nom refusé"));
    });
    outils_bench::affiche("repositionne", ms_repositionne, "ms", 1, 20);
    return 0;
}
