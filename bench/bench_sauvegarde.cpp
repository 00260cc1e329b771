// Time of saving a sheet into its base (sheets/sauvegarde_feuille.h): the security pair
// written, the sheet merged into new sections.dat and commenta.dat, both pushed to the disk
// and renamed over the old ones. The base is a synthetic one (tools/fabrique_base.h) written
// into a temporary folder, by default 200,000 sections; the sheet is the one in the middle of
// the file, re-saved with 50 rows.
//
//   bench_sauvegarde [--sections N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first):
//   sauvegarde_feuille <ms> ms             the save, up to the renames and the marker's removal
//   sauvegarde_feuille_et_listes <ms> ms   the same followed by the rebuild of the section and
//                                          sheet lists every save ends with (the base loader)

#include "base/fichiers_sections.h"
#include "base_bench.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"
#include "sheets/sauvegarde_feuille.h"

#include <QGuiApplication>
#include <cstdio>
#include <vector>

namespace {

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

constexpr int rangs_feuille = 50;

} // namespace

int main(int argc, char **argv)
{
    // The save shows its hourglass through the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const base_bench base(argc, argv, 1'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    u_cotyva::chemin_application = base.dossier.path() + u'/';
    u_cotyva::annee_courante = base.parametres.annee;
    u_cotyva::limite_x = base.bilan.limite_x;
    u_cotyva::limite_y = base.bilan.limite_y;
    u_cotyva::divide = base.bilan.divide;
    u_cotyva::maxix = std::uint16_t(base.bilan.maxix);
    u_cotyva::maxiy = std::uint16_t(base.bilan.maxiy);
    const QString dossier = dossier_annee_courante();

    // The record in the middle of the file names the sheet.
    enreg_section milieu{};
    enreg_commentaire commentaire_milieu{};
    const qint64 cible = base.bilan.sections / 2;
    if (auto e = parcourt_sections(dossier, true,
                                   [&](qint64 premier, std::span<const enreg_section> bloc,
                                       std::span<const enreg_commentaire> commentaires) {
                                       if (cible >= premier + qint64(bloc.size()))
                                           return true;
                                       milieu = bloc[std::size_t(cible - premier)];
                                       commentaire_milieu = commentaires[std::size_t(cible - premier)];
                                       return false;
                                   }))
        echec(*e);

    // 50 rows of 100 m from the sheet's start, all on the sheet's first section.
    std::vector<enreg_section> rangs;
    for (int k = 0; k < rangs_feuille; ++k) {
        enreg_section s = milieu;
        s.pk_debut = float(double(milieu.pk_debut) + 0.1 * k);
        s.pk_fin = float(double(milieu.pk_debut) + 0.1 * (k + 1));
        rangs.push_back(s);
    }
    const auto sauve = [&] {
        alloue_tables_feuille();
        std::copy(rangs.begin(), rangs.end(), u_cotyva::tableau_sections.begin());
        std::fill_n(u_cotyva::tableau_commentaires.begin(), rangs_feuille, commentaire_milieu);
        u_cotyva::nombre_sections = rangs_feuille;
        u_cotyva::feuille_chargee = true;
        if (!SAUVEGARDE(modes_feuille::ouvrir).enregistree())
            echec(QStringLiteral("La sauvegarde a échoué."));
        purge_tables_feuille();
    };

    rafraichit_dessin_sections = [] {};
    const double sans_listes = mesure(passes, sauve);
    rafraichit_dessin_sections = nullptr;
    const double avec_listes = mesure(passes, sauve);

    std::printf("sauvegarde_feuille %.1f ms\n", sans_listes);
    std::printf("sauvegarde_feuille_et_listes %.1f ms\n", avec_listes);
    std::fprintf(stderr, "(%lld sections, feuille %s %s au PK %.3f)\n",
                 static_cast<long long>(base.bilan.sections), milieu.voie.texte().toUtf8().constData(),
                 milieu.feuille.texte().toUtf8().constData(), double(milieu.pk_debut));
    return 0;
}
