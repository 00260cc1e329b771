// Time of the listing of a query (queries/tableau_listing.h), of its window and of its
// spreadsheet export. The base is a synthetic one (tools/fabrique_base.h), by default 200,000
// sections, opened as the opening does; the query is a multiple query whose criteria keep
// every section of network categories 1 to 4, so that every retained section is listed.
//
//   bench_listing [--sections N] [--passes P]
//
// Prints, as the median of P warm runs:
//   fenetre_listing <ms> ms   the listing window, from the command to its first painted frame
//                             (offscreen), its first row shown on the zoom map
//   listing <ms> ms           the table built from sections.dat and the section list
//   export_xls <ms> ms        the workbook's bytes built and written to the year folder
// the first run in this process of the window and of the listing, before any warm run, as
// fenetre_listing_premiere and listing_premiere, and the memory the window added at its
// first run as fenetre_listing_memoire. The window's targets hold with 8 usable cores or more;
// run it also pinned to two cores (taskset -c 0,1), where they are wider.
// A listing too long for the workbook prints the listing's figures, then the refusal.

#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "base_bench.h"
#include "fabrique_base.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "fenetre_bench.h"
#include "outils_bench.h"
#include "platform/memoire.h"
#include "queries/D_listin.h"
#include "queries/moteur_requetes.h"
#include "queries/tableau_listing.h"

#include <QTableView>
#include <QApplication>
#include <QDir>
#include <memory>
#include <cstdio>

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

namespace {

// The listing window opened `passes` + 1 times, as the queries window's "Listing" button
// opens it over a shown zoom map: the time to its first painted frame (each window is closed
// after it, untimed), and the memory the first one added.
outils_bench::premiere_et_chaudes fenetre_listing(int passes, long long &memoire_premiere)
{
    const textes_legende legende{QStringLiteral("Requête multiple"), QStringLiteral("Réseau (VC+CR)"),
                                 {QStringLiteral("Répondant"), QStringLiteral("Hors critères")}, {}};
    outils_bench::premiere_et_chaudes m;
    std::vector<double> durees;
    std::vector<double> pages_chaudes;
    for (int k = 0; k <= passes; ++k) {
        const long long avant = outils_bench::memoire_residente();
        const long long pages = outils_bench::pages_touchees();
        std::unique_ptr<Tdialogue_listing> dialogue;
        const double ms = outils_bench::duree_ms([&] {
            dialogue = std::make_unique<Tdialogue_listing>(legende, nullptr);
            if (dialogue->echec)
                echec(*dialogue->echec);
            outils_bench::montre_jusqu_a_la_premiere_image(*dialogue, *dialogue->tableau_listing->viewport());
        });
        if (k == 0) {
            m.premiere = ms;
            m.pages_premiere = outils_bench::pages_touchees() - pages;
            memoire_premiere = outils_bench::memoire_residente() - avant;
        } else {
            durees.push_back(ms);
            pages_chaudes.push_back(double(outils_bench::pages_touchees() - pages));
        }
        dialogue->close();
    }
    m.mediane = outils_bench::mediane(durees);
    m.pages_chaude = static_cast<long long>(outils_bench::mediane(pages_chaudes));
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    // As the programs start.
    garde_memoire_liberee();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const base_bench base(argc, argv, 1'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    base.ouvre();
    base.ouvre_dans_le_programme();
    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;

    criteres_requete requete;
    requete.type_requete = type_vue::criteres_multiples;
    requete.criteres_multiples = {0, 1, 2, 3, fin_criteres_multiples};
    if (auto e = lit_fichier_pour_requetes(requete))
        echec(*e);

    // The zoom map the first row is shown on, as the queries window docks it.
    Tfenetre_super_zoom zoom;
    fenetre_super_zoom = &zoom;
    zoom.mode_zoom = mode_zoom_carte::plan_requetes;
    zoom.resize(1280 - 645, 870);
    zoom.initialise_ouverture(u_cotyva::maxix / 2, u_cotyva::maxiy / 2);
    zoom.show();
    zoom.selection_sections_visibles(u_cotyva::maxix / 2, u_cotyva::maxiy / 2);

    // The targets hold for the base of 200,000 sections.
    const bool base_cible = base.bilan.sections == 200'000;
    long long memoire = 0;
    const outils_bench::premiere_et_chaudes fenetre = fenetre_listing(passes, memoire);
    const auto cible_si = [base_cible](double valeur) {
        return base_cible ? std::optional<double>(valeur) : std::nullopt;
    };
    const double ms_fenetre = outils_bench::cible_fenetre_ms();
    outils_bench::affiche_premiere("fenetre_listing", fenetre, "ms", 1.0, 1, cible_si(ms_fenetre),
                                   cible_si(ms_fenetre));
    outils_bench::affiche("fenetre_listing_memoire", double(memoire) / (1 << 20), "MiB", 1, cible_si(40));
    std::fflush(stdout);

    source_listing source;
    source.type_requete = requete.type_requete;
    source.sections = &u_cotyva::liste_sections;
    source.feuilles = &u_cotyva::liste_feuilles;
    source.dossier_annee = dossier_annee_courante();
    contenu_listing tableau;
    const outils_bench::premiere_et_chaudes listing = outils_bench::mesure_premiere(passes, [&] {
        if (auto e = complete_tableau(source, tableau))
            echec(*e);
    });
    // Its target holds warm and at the first run.
    outils_bench::affiche_premiere("listing", listing, "ms", 1.0, 1, cible_si(100), cible_si(100));
    std::fprintf(stderr, "(%lld sections, %zu rows, room for %zu)\n", static_cast<long long>(base.bilan.sections),
                 tableau.lignes.size(), tableau.lignes.capacity());
    std::fflush(stdout);

    titres_export titres{QStringLiteral("Date du jour : 17/12/2026"), QStringLiteral("Année : 2020"),
                         QStringLiteral("Requête multiple"), QStringLiteral("RESEAU : Réseau"), {}};
    const QString chemin = source.dossier_annee + nom_fichier_export;
    const auto classeur = [&](QByteArray &octets) {
        return classeur_listing(tableau, titres, requete.type_requete, 0,
                                std::span(u_cotyva::table_communes.data(), std::size_t(u_cotyva::nombre_communes)),
                                octets);
    };
    // A listing past the workbook's rows is refused, as the program refuses it.
    if (QByteArray octets; auto refus = classeur(octets)) {
        std::printf("export_xls : %s\n", refus->toUtf8().constData());
        return 0;
    }
    qsizetype taille = 0;
    const double ms_export = mesure(passes, [&] {
        QByteArray octets;
        if (auto e = classeur(octets))
            echec(*e);
        if (auto e = ecrit_classeur(chemin, octets))
            echec(*e);
        taille = octets.size();
    });
    std::printf("export_xls %.1f ms\n", ms_export);
    std::fprintf(stderr, "(%lld bytes)\n", static_cast<long long>(taille));
    fenetre_super_zoom = nullptr;
    return 0;
}
