// Time of the query pass (queries/moteur_requetes.h): one walk over the year's sections.dat
// deciding, for every section, whether the query keeps it and in which class, painting the
// section list and adding up the totals. The base is a synthetic one (tools/fabrique_base.h)
// written into a temporary folder and opened as the opening does (configuration made
// current, sections and sheets loaded): by default 200,000 sections; the map layers are
// kept small since the pass does not read them.
//
//   bench_requetes [--sections N] [--segments N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first), one line per kind:
//   requete_0 <ms> ms   every class of characteristic 2
//   requete_1 <ms> ms   class 0 of characteristic 2, every commune
//   requete_2 <ms> ms   two criteria (characteristic 2 class 0 AND characteristic 3 class 1)
//   requete_3 <ms> ms   estimation of all tasks, every row of every price table retained
//   requete_4 <ms> ms   anomalies
//   requete_5 <ms> ms   the sheet in the middle of the sheet list

#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "fabrique_base.h"
#include "base_bench.h"
#include "outils_bench.h"
#include "queries/moteur_requetes.h"
#include "queries/tables_prix.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

} // namespace

int main(int argc, char **argv)
{
    const base_bench base(argc, argv, 1'000);
    const bilan_fabrique &b = base.bilan;
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    base.ouvre();

    const std::vector<maillon_feuille> &feuilles = u_cotyva::liste_feuilles.noeuds;
    if (feuilles.size() < 2)
        echec(QStringLiteral("Moins de deux feuilles dans la base."));
    const std::size_t milieu = feuilles.size() / 2;

    std::vector<criteres_requete> requetes(6);
    requetes[0].type_requete = 0;
    requetes[0].caracteristique = 2;
    requetes[1].type_requete = 1;
    requetes[1].caracteristique = 2;
    requetes[1].classe = 0;
    requetes[2].type_requete = 2;
    requetes[2].criteres_multiples = {2 * 6 + 0, 3 * 6 + 1, fin_criteres_multiples};
    requetes[2].et = true;
    // Every row priced, half of the pavement rows with a dosage, so that the pass does the
    // whole of its per-record work.
    requetes[3].type_requete = 3;
    requetes[3].tache_estimation = taches::toutes;
    for (int g = 1; g <= groupes_prix::nombre; ++g)
        for (int r = 1; r <= lignes_groupe(g); ++r)
            requetes[3].tables_prix_estimation.ligne(g, r) = {
                QStringLiteral("O"), QStringLiteral("Technique"),
                r % 2 == 0 ? QStringLiteral("0.08") : QString(), QString::number(10 * g + r) + QStringLiteral(".50")};
    requetes[4].type_requete = 4;
    requetes[5].type_requete = 5;
    requetes[5].debut_feuille = feuilles[milieu].premier_enregistrement;
    requetes[5].fin_feuille = feuilles[milieu + 1].premier_enregistrement - 1;

    std::vector<double> totaux; // keeps the results live
    for (const criteres_requete &cr : requetes) {
        const double ms = mesure(passes, [&cr] {
            if (auto e = lit_fichier_pour_requetes(cr))
                echec(*e);
        });
        double somme = u_cotyva::total_general + u_cotyva::totaux_requete[0]
                       + u_cotyva::totaux_requete[1];
        if (cr.type_requete == 3)
            for (const auto &tache : u_cotyva::totaux_taches)
                somme += tache[0] + tache[2];
        totaux.push_back(somme);
        std::printf("requete_%d %.1f ms\n", cr.type_requete, ms);
    }

    std::fprintf(stderr, "(%lld sections, %lld feuilles; feuille %d..%d; totaux", static_cast<long long>(b.sections),
                 static_cast<long long>(b.feuilles), requetes[5].debut_feuille, requetes[5].fin_feuille);
    for (const double t : totaux)
        std::fprintf(stderr, " %.3f", t);
    std::fprintf(stderr, ")\n");
    return 0;
}
