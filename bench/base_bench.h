#pragma once
// The generated base a benchmark works on: written into a temporary folder with the sizes
// of the command line (--sections, --segments), removed at the end.

#include "base/palette_couleurs.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "fabrique_base.h"
#include "outils_bench.h"

#include <QDir>

#include <QTemporaryDir>
#include <chrono>

namespace outils_bench {

class base_bench
{
public:
    base_bench(int argc, char **argv, long long segments_par_defaut)
        : base_bench(option(argc, argv, "--sections", 200'000),
                     option(argc, argv, "--segments", segments_par_defaut))
    {
    }

    base_bench(long long sections, long long segments)
    {
        parametres.sections = sections;
        parametres.segments = segments;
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

    // Makes the base the program's open base, as the opening leaves it: folder, year, map
    // frame, palette, and its layers, sections and dressing loaded into the lists. Stops the
    // benchmark on a failure.
    void ouvre_dans_le_programme() const
    {
        u_cotyva::chemin_application = dossier.path() + u'/';
        u_cotyva::annee_courante = parametres.annee;
        u_cotyva::limite_x = bilan.limite_x;
        u_cotyva::limite_y = bilan.limite_y;
        u_cotyva::divide = bilan.divide;
        u_cotyva::maxix = static_cast<std::uint16_t>(bilan.maxix);
        u_cotyva::maxiy = static_cast<std::uint16_t>(bilan.maxiy);
        copie_palette();
        if (auto e = memorise_dessin_ign())
            echec(*e);
        if (const resultat_chargement rs = memorise_dessin_gps(); rs.etat != resultat_chargement::issue::charge)
            echec(rs.message);
        if (auto e = memorise_dessin_texte(1, 4))
            echec(*e);
    }

    // Opens the base as the opening leaves it: configuration current, sections and sheets in
    // memory.
    void ouvre() const
    {
        u_cotyva::chemin_application = dossier.path() + u'/';
        u_cotyva::annee_courante = parametres.annee;
        const chargement_configuration c = charge_configuration_base(
            QDir(dossier.path()).filePath(QStringLiteral("configur.ini")), parametres.titre,
            u_cotyva::couches_plan_general);
        rend_courante(c.configuration);
        if (const resultat_chargement rs = memorise_dessin_gps(); rs.etat != resultat_chargement::issue::charge)
            echec(rs.message);
    }

    dossier_bench dossier;
    parametres_fabrique parametres;
    bilan_fabrique bilan;
    double secondes_fabrication = 0.0; // the time the generator took to write the base
};

} // namespace outils_bench
