#pragma once
// The generated base a benchmark works on: written into a temporary folder with the sizes
// of the command line (--sections, --segments), removed at the end.

#include "outils_bench.h"
#include "fabrique_base.h"

#include <QTemporaryDir>
#include <chrono>

namespace outils_bench {

class base_bench
{
public:
    base_bench(int argc, char **argv, long long segments_par_defaut)
    {
        parametres.sections = option(argc, argv, "--sections", 200'000);
        parametres.segments = option(argc, argv, "--segments", segments_par_defaut);
        if (!dossier.isValid())
            echec(QStringLiteral("Dossier temporaire impossible."));
        const auto debut = std::chrono::steady_clock::now();
        const resultat_fabrique r = fabrique_base(dossier.path(), parametres);
        if (!r.reussi())
            echec(r.erreur);
        secondes_fabrication =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        bilan = r.bilan;
    }

    QTemporaryDir dossier;
    parametres_fabrique parametres;
    bilan_fabrique bilan;
    double secondes_fabrication = 0.0; // the time the generator took to write the base
};

} // namespace outils_bench
