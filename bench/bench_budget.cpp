// Time of the budget simulation's measurement (queries/simulation_budget.h) and of the whole
// works proposal (queries/proposition_travaux.h: zones, scores, sorts, years, budget.csv)
// on a synthetic base (tools/fabrique_base.h), by default 200,000 sections, opened as the
// opening does.
//
//   bench_budget [--sections N] [--passes P]
//
// Prints, as the median of P warm runs:
//   mesure_budget <ms> ms         every commune
//   proposition_travaux <ms> ms   six years, over the communes taken together whose zones
//                                 the proposal accepts (it refuses more than 2495 zones)

#include "base_bench.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "queries/proposition_travaux.h"
#include "queries/simulation_budget.h"

#include <QDir>
#include <cstdio>

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

int main(int argc, char **argv)
{
    const base_bench base(argc, argv, 1'000);
    const parametres_fabrique &p = base.parametres;
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    base.ouvre();
    const QString dossier = dossier_annee_courante();

    metre_budget metre;
    const double ms_metre = mesure(passes, [&] {
        if (auto e = mesure_budget(dossier, u_cotyva::liste_sections, "!!!", "zzz", metre))
            echec(*e);
    });
    std::printf("mesure_budget %.1f ms\n", ms_metre);

    // The yearly budgets of the default ratios and frequencies.
    parametres_proposition pp;
    const textes_budget &t = textes_budget_defaut();
    std::array<double, nombre_categories_budget> budgets{};
    for (int k = 1; k <= nombre_categories_budget; ++k)
        budgets[std::size_t(k - 1)] =
            valeur_estimation(texte_estimation(t[std::size_t(k - 1)], t[std::size_t(7 + 2 * k) - 1],
                                               metre.surfaces[std::size_t(k - 1)]))
            + valeur_estimation(texte_estimation(t[std::size_t(3 + k)], t[std::size_t(8 + 2 * k) - 1],
                                                 metre.surfaces[std::size_t(k - 1)]));
    lit_parametres_budget(t, budgets, metre, pp);
    pp.annee_courante = p.annee.toInt();
    pp.couleurs = u_cotyva::couleurs_epaisseurs;

    // The widest range of communes, from the first, whose zones the proposal accepts.
    t_fonctions_procedures fp;
    QByteArray haute;
    std::size_t zones = 0;
    for (int j = u_cotyva::nombre_communes; j >= 1; --j) {
        QByteArray basse_j, haute_j;
        fp.bornes_commune(j, basse_j, haute_j);
        pp.commune_basse = "!!!";
        pp.commune_haute = haute_j;
        resultat_proposition r;
        t_liste_sections liste = u_cotyva::liste_sections;
        if (!propose_travaux(pp, dossier, liste, r)) {
            haute = haute_j;
            zones = r.zones.size();
            break;
        }
    }
    if (haute.isEmpty())
        echec(QStringLiteral("Aucune commune n'a assez peu de zones."));
    resultat_proposition r;
    const double ms_proposition = mesure(passes, [&] {
        if (auto e = propose_travaux(pp, dossier, u_cotyva::liste_sections, r))
            echec(e->message);
    });
    std::printf("proposition_travaux %.1f ms\n", ms_proposition);
    std::fprintf(stderr, "(%lld sections, %d communes, communes < %s: %zu zones, total %.0f)\n",
                 static_cast<long long>(base.bilan.sections), u_cotyva::nombre_communes, haute.constData(), zones,
                 r.total_general);
    return 0;
}
