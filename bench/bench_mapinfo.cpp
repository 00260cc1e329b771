// Time of the MapInfo export (cartography/export_mapinfo.h) of a synthetic base
// (tools/fabrique_base.h), by default 50,000 sections, with every column chosen.
//
//   bench_mapinfo [--sections N] [--segments S] [--passes P]
//
// Prints, as the median of P warm runs:
//   export_mapinfo <ms> ms   every file of the export built and written to <year>/mapinfo/

#include "base_bench.h"
#include "cartography/export_mapinfo.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"

#include <QGuiApplication>
#include <cstdio>
#include <numeric>
#include <vector>

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

int main(int argc, char **argv)
{
    // The text layers are measured with the display's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // 50,000 sections unless told otherwise.
    const base_bench base(option(argc, argv, "--sections", 50'000), option(argc, argv, "--segments", 30'000));
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));
    base.ouvre();
    base.ouvre_dans_le_programme();

    std::vector<int> items(nombre_items_export_mapinfo);
    std::iota(items.begin(), items.end(), 0);
    const contexte_export_mapinfo contexte = contexte_base_ouverte();
    const double ms = mesure(passes, [&] {
        if (auto e = export_mapinfo(contexte, items))
            echec(*e);
    });
    outils_bench::affiche("export_mapinfo", ms, "ms", 1, 2000);
    std::fprintf(stderr, "(%lld sections)\n", static_cast<long long>(base.bilan.sections));
    return 0;
}
