// Time of "Tout sélectionner" of the sheet selection (queries/selection_feuilles.h) over an
// in-memory base: by default 3,000 sheets of 200,000 sections, every sheet allowed.
//
//   bench_selection [--feuilles N] [--sections N] [--passes P]
//
// Prints, as the median of P warm runs:
//   tout_selectionner <ms> ms

#include "core/listes_carte.h"
#include "outils_bench.h"
#include "queries/selection_feuilles.h"

#include <cstdio>

using outils_bench::mesure;
using outils_bench::option;

int main(int argc, char **argv)
{
    const long long feuilles = option(argc, argv, "--feuilles", 3'000);
    const long long sections = std::max(feuilles, option(argc, argv, "--sections", 200'000));
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    t_liste_sections liste_sections;
    t_liste_feuilles liste_feuilles;
    liste_sections.noeuds.resize(std::size_t(sections));
    for (long long n = 0; n < sections; ++n)
        liste_sections.noeuds[std::size_t(n)].index_enregistrement = std::int32_t(n);
    for (long long k = 0; k < feuilles; ++k) {
        maillon_feuille f;
        f.libelle = QStringLiteral("VC%1 feuille 01").arg(k);
        f.premier_enregistrement = std::int32_t(k * sections / feuilles);
        f.commune = "001";
        f.reseau = "1";
        liste_feuilles.noeuds.push_back(f);
    }
    selection_feuilles selection(liste_sections, liste_feuilles);
    const double ms = mesure(passes, [&] {
        selection.tout_selectionner(std::size_t(feuilles / 2));
    });
    long long cochees = 0;
    for (const maillon_section &n : liste_sections.noeuds)
        cochees += n.etat >= 2;
    std::printf("tout_selectionner %.2f ms\n", ms);
    std::fprintf(stderr, "(%lld sheets, %lld sections selected)\n", feuilles, cochees);
    return 0;
}
