// Time of the two summaries that read the whole of the year's sections.dat on their own: the
// pavement-state synthesis (queries/synthese_etats.h, the 4 x 4 x 4 matrix and the incomplete
// length) and the pass of the grouped charts (queries/requete_groupee.h, the classes of four
// characteristics at once). The base is a synthetic one (tools/fabrique_base.h) written into
// a temporary folder and opened as the opening does: by default 200,000 sections.
//
//   bench_syntheses [--sections N] [--segments N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first):
//   synthese <ms> ms             every commune, every road
//   graphiques_groupes <ms> ms   characteristics 0, 1, 2, 3 over every commune and road

#include "base_bench.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "queries/requete_groupee.h"
#include "queries/synthese_etats.h"

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    using namespace outils_bench;
    const base_bench base(argc, argv, 1'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));
    base.ouvre();
    const QString dossier = dossier_annee_courante();

    resultat_synthese synthese;
    const double ms_synthese = mesure(passes, [&] {
        if (auto e = REQUETE_SYNTHESE({}, dossier, u_cotyva::liste_sections, synthese))
            echec(*e);
    });
    std::printf("synthese %.1f ms\n", ms_synthese);

    criteres_groupes criteres;
    criteres.largeur_reference = u_cotyva::largeur_reference;
    criteres.annee_reference = u_cotyva::annee_reference;
    const int caracteristiques[] = {0, 1, 2, 3};
    std::vector<totaux_groupes> totaux;
    const double ms_groupes = mesure(passes, [&] {
        if (auto e = requete_simple_groupe(criteres, dossier, caracteristiques, totaux))
            echec(*e);
    });
    std::printf("graphiques_groupes %.1f ms\n", ms_groupes);

    double cellules = 0.0;
    for (const auto &categorie : synthese.matrice)
        for (const auto &ligne : categorie)
            for (const cellule_synthese &c : ligne)
                cellules += c.longueur;
    std::fprintf(stderr, "(%lld sections; matrice %.3f km, incomplets %.3f km, retenu %.3f km)\n",
                 static_cast<long long>(base.bilan.sections), cellules, synthese.longueur_incomplete,
                 totaux.empty() ? 0.0 : totaux[0].retenu);
    return 0;
}
