// Time of redrawing the maps from the lists in memory: the general map, and the zoom map
// close up and over the whole base; and of opening a base up to its first general map. The
// base is a synthetic one (tools/fabrique_base.h) written into a temporary folder and loaded
// with the program's loaders: by default 200,000 sections and 2,000,000 layer segments, a
// whole community of communes. Every layer and every text is shown.
//
//   bench_cartes [--sections N] [--segments N] [--passes P] [--sans-1m]
//
// Prints, as the median of P warm redraws (one unmeasured redraw first):
//   carte_generale <ms> ms   the whole general map (1280 x 870)
//   zoom_proche <ms> ms      the zoom map at 3 m a pixel in a 1280 x 870 image, centred on the
//                            middle of the base: visible list rebuilt, then redrawn
//   zoom_large <ms> ms       the same with the whole base in the image
//   premiere_image <ms> ms   what opening the base costs before the general map shows: the
//                            layers, sections and dressing loaded, the general map drawn
//                            with nothing kept from the redraws before, and the indexes of the
//                            layers and sections (built meanwhile in the background) finished
//                            (target: 150 ms with 8 cores or more, 250 ms with fewer: run it
//                            also pinned to two cores, taskset -c 0,1)
//   premiere_image_premiere <ms> ms  the same, the first opening of this process, before any
//                            other drawing
//   premiere_image_1m <ms> ms  the same for a base five times larger, 1,000,000 sections and
//                            10,000,000 layer segments, written once before the timing
//                            (left out with --sans-1m)
// Each figure with a target prints it: "premiere_image 120.4 ms (≤ 150)".
// The targets follow the cores the process may use (platform/coeurs_utilisables.h).

#include "base/palette_couleurs.h"
#include "base_bench.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/carte_zoom.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "fabrique_base.h"
#include "outils_bench.h"
#include "platform/coeurs_utilisables.h"
#include "platform/memoire.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

// Makes the base of `b` the open one, every layer and text shown.
void rend_ouverte(const base_bench &base)
{
    u_cotyva::chemin_application = base.dossier.path() + u'/';
    u_cotyva::annee_courante = base.parametres.annee;
    u_cotyva::limite_x = base.bilan.limite_x;
    u_cotyva::limite_y = base.bilan.limite_y;
    u_cotyva::divide = base.bilan.divide;
    u_cotyva::maxix = static_cast<std::uint16_t>(base.bilan.maxix);
    u_cotyva::maxiy = static_cast<std::uint16_t>(base.bilan.maxiy);
    u_cotyva::couches_plan_general.fill(true);
    u_cotyva::couches_plan_zoom.fill(true);
}

// The open base loaded into memory as its opening loads it.
void charge()
{
    const chargement_ouverture lus = memorise_couches_et_sections();
    if (lus.erreur_couches)
        echec(*lus.erreur_couches);
    if (lus.sections.etat != resultat_chargement::issue::charge)
        echec(lus.sections.message);
    if (auto e = memorise_dessin_texte(1, 4))
        echec(*e);
}

// Waits for what opening the base still builds in the background: the indexes of the layers
// and of the sections, which the first zoom map needs.
void attend_index()
{
    u_cotyva::listes_couches_ign.attend_index();
    u_cotyva::liste_sections.attend_index();
}

// Opening the open base up to its first general map: the first opening, then the median of
// `passes` openings after it, as a user opens one base after another.
outils_bench::premiere_et_chaudes premiere_image(int passes)
{
    return outils_bench::mesure_premiere(passes, [] {
        charge();
        oublie_textes_carte_generale();
        dessine_carte_generale();
        attend_index();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // As the programs start.
    garde_memoire_liberee();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // fonts for the map texts

    const base_bench base(argc, argv, 2'000'000);
    const bilan_fabrique &b = base.bilan;
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    rend_ouverte(base);
    copie_palette();
    t_fonctions_procedures outils;
    outils.fonte_travail = QFont(QStringLiteral("Arial"));
    outils.fonte_travail.setPixelSize(13);
    u_cotyva::fonctions_procedures = &outils;
    // The first opening of the process, before anything else is drawn.
    const outils_bench::premiere_et_chaudes premiere = premiere_image(passes);

    const double generale = mesure(passes, [] { dessine_carte_generale(); });

    QImage image(1280, 870, QImage::Format_RGB32);
    std::size_t visibles = 0;
    auto zoom_sur = [&](double zoom) {
        vue_zoom v;
        v.zoom = zoom;
        v.divide = b.divide;
        v.centre_x = b.maxix / 2;
        v.centre_y = b.maxiy / 2;
        v.largeur = image.width();
        v.hauteur = image.height();
        return [&, v] {
            const std::vector<std::uint32_t> liste = sections_visibles(u_cotyva::liste_sections, v);
            dessine_carte_zoom(image, v, contenu_programme(liste, u_cotyva::couches_plan_zoom));
            visibles = liste.size();
        };
    };
    const double proche = mesure(passes, zoom_sur(b.divide / 3.0));
    const std::size_t visibles_proche = visibles;
    const double zoom_base = std::min(double(image.width()) / b.maxix, double(image.height()) / b.maxiy);
    const double large = mesure(passes, zoom_sur(zoom_base));

    const int temoin = qGray(image.pixel(image.width() / 2, image.height() / 2)) + qGray(u_cotyva::image_carto.pixel(1, 1));

    std::optional<outils_bench::premiere_et_chaudes> premiere_1m;
    if (!outils_bench::drapeau(argc, argv, "--sans-1m")) {
        const base_bench grande(1'000'000, 10'000'000);
        rend_ouverte(grande);
        premiere_1m = premiere_image(std::min(passes, 3));
        vide_listes_base();
    }

    outils_bench::affiche("carte_generale", generale, "ms");
    outils_bench::affiche("zoom_proche", proche, "ms");
    outils_bench::affiche("zoom_large", large, "ms");
    outils_bench::affiche_premiere("premiere_image", premiere, "ms", 1.0, 1, coeurs_utilisables() >= 8 ? 150 : 250);
    if (premiere_1m)
        outils_bench::affiche("premiere_image_1m", premiere_1m->mediane, "ms", 1, 700);
    std::fprintf(stderr,
                 "(%lld sections, %lld segments, divide %d, carte %d x %d; zoom proche %.2f: %zu "
                 "sections visibles; zoom large %.3f: %zu; témoin %d)\n",
                 static_cast<long long>(b.sections),
                 static_cast<long long>(b.segments[0] + b.segments[1] + b.segments[2] + b.segments[3]),
                 b.divide, b.maxix, b.maxiy, b.divide / 3.0, visibles_proche, zoom_base, visibles,
                 temoin);
    return 0;
}
