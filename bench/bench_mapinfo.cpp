// Time of the MapInfo export (cartography/export_mapinfo.h) of a synthetic base
// (tools/fabrique_base.h), by default 50,000 sections, with every column chosen.
//
//   bench_mapinfo [--sections N] [--segments S] [--passes P] [--sans-1m]
//
// Prints, as the median of P warm runs:
//   export_mapinfo <ms> ms       every file of the export built and written to <year>/mapinfo/
//   export_mapinfo_1m <s> s      the same for a base of 1,000,000 sections, written once
//                                before the timing (at most 3 runs; left out with --sans-1m)
// and the first run of each in this process as export_mapinfo_premiere and
// export_mapinfo_1m_premiere.

#include "base_bench.h"
#include "cartography/export_mapinfo.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "platform/memoire.h"

#include <QGuiApplication>
#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::option;

namespace {

// The export of the base made the program's open one, every column chosen.
outils_bench::premiere_et_chaudes mesure_export(const base_bench &base, int passes)
{
    base.ouvre();
    base.ouvre_dans_le_programme();
    std::vector<int> items(nombre_items_export_mapinfo);
    std::iota(items.begin(), items.end(), 0);
    const contexte_export_mapinfo contexte = contexte_base_ouverte();
    return outils_bench::mesure_premiere(passes, [&] {
        if (auto e = export_mapinfo(contexte, items))
            echec(*e);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // As the programs start.
    garde_memoire_liberee();
    // The text layers are measured with the display's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));
    const bool sans_1m = outils_bench::drapeau(argc, argv, "--sans-1m");

    // 50,000 sections unless told otherwise.
    std::optional<base_bench> base;
    base.emplace(option(argc, argv, "--sections", 50'000), option(argc, argv, "--segments", 30'000));
    const long long sections = base->bilan.sections;
    const outils_bench::premiere_et_chaudes m = mesure_export(*base, passes);
    base.reset();
    outils_bench::affiche_premiere("export_mapinfo", m, "ms", 1.0, 1, 2000);
    std::fflush(stdout);
    std::fprintf(stderr, "(%lld sections)\n", sections);

    if (!sans_1m) {
        const base_bench grande(1'000'000, option(argc, argv, "--segments", 30'000));
        const outils_bench::premiere_et_chaudes m_1m = mesure_export(grande, std::min(passes, 3));
        outils_bench::affiche_premiere("export_mapinfo_1m", m_1m, "s", 1e-3, 2, 10);
        std::fprintf(stderr, "(%lld sections)\n", static_cast<long long>(grande.bilan.sections));
    }
    return 0;
}
