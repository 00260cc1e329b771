// Time of the listing of a query (queries/tableau_listing.h) and of its spreadsheet export.
// The base is a synthetic one (tools/fabrique_base.h), by default 200,000 sections, opened
// as the opening does; the query is a multiple query whose criteria keep every section of
// network categories 1 to 4, so that every retained section is listed.
//
//   bench_listing [--sections N] [--passes P]
//
// Prints, as the median of P warm runs:
//   listing <ms> ms      the table built from sections.dat and the section list
//   export_xls <ms> ms   the workbook's bytes built and written to the year folder
// and the listing's first run in this process, before any warm run, as listing_premiere.
// A listing too long for the workbook prints the listing's figures, then the refusal.

#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/u_cotyva.h"
#include "base_bench.h"
#include "fabrique_base.h"
#include "outils_bench.h"
#include "platform/memoire.h"
#include "queries/moteur_requetes.h"
#include "queries/tableau_listing.h"

#include <QDir>
#include <cstdio>

using outils_bench::base_bench;
using outils_bench::echec;
using outils_bench::mesure;
using outils_bench::option;

int main(int argc, char **argv)
{
    // As the programs start.
    garde_memoire_liberee();
    const base_bench base(argc, argv, 1'000);
    const int passes = static_cast<int>(option(argc, argv, "--passes", 7));

    base.ouvre();

    criteres_requete requete;
    requete.type_requete = type_vue::criteres_multiples;
    requete.criteres_multiples = {0, 1, 2, 3, fin_criteres_multiples};
    if (auto e = lit_fichier_pour_requetes(requete))
        echec(*e);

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
    // The target holds for the base of 200,000 sections, warm and at the first run.
    const std::optional<double> cible =
        base.bilan.sections == 200'000 ? std::optional<double>(100) : std::nullopt;
    outils_bench::affiche_premiere("listing", listing, "ms", 1.0, 1, cible, cible);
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
    return 0;
}
