// Time of the web map page's whole command: the road list, both ends of every section
// converted to WGS84, the runs, the page and its two pictures written. Builds a synthetic
// network in memory (roads as walks of joined sections in Lambert II étendu, one sheet per
// ten sections, six classes) and writes into a temporary folder.
//
//   bench_carte_web [--sections N] [--passes P]
//
// Prints the median over P warm passes:
//   page_web <ms> ms          the whole command
//   conversions_wgs84 <ms> ms the 2 N conversions alone

#include "cartography/carte_web.h"
#include "core/conversion_coordonnees.h"

#include "outils_bench.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <random>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int nombre = int(outils_bench::option(argc, argv, "--sections", 20000));
    const int passes = int(outils_bench::option(argc, argv, "--passes", 5));

    const outils_bench::dossier_bench dossier;
    if (!dossier.isValid())
        outils_bench::echec(QStringLiteral("Dossier temporaire impossible."));
    if (const auto echec = initialise_conversion(dossier.path()))
        outils_bench::echec(*echec);

    constexpr std::int32_t limite_x = 300000;
    constexpr std::int32_t limite_y = 2300000;
    std::mt19937 alea(36);
    std::uniform_int_distribution<int> position(0, 40000);
    std::uniform_real_distribution<double> longueur(20.0, 300.0);
    std::normal_distribution<double> virage(0.0, 0.4);
    std::uniform_int_distribution<int> classe(0, 5);
    std::vector<maillon_section> sections;
    t_liste_feuilles feuilles;
    sections.reserve(std::size_t(nombre));
    while (int(sections.size()) < nombre) {
        if (sections.size() % 10 == 0)
            feuilles.noeuds.push_back({QStringLiteral("Voie %1").arg(feuilles.noeuds.size()),
                                       std::int32_t(sections.size()), "001", "1", 0});
        double x = position(alea), y = position(alea), cap = 0.0;
        const std::uint8_t couleur = std::uint8_t(16 + classe(alea));
        for (int k = 0; k < 10 && int(sections.size()) < nombre; ++k) {
            cap += virage(alea);
            const double l = longueur(alea);
            maillon_section s;
            s.x1 = std::int32_t(x);
            s.y1 = std::int32_t(y);
            x += l * std::cos(cap);
            y += l * std::sin(cap);
            s.x2 = std::int32_t(x);
            s.y2 = std::int32_t(y);
            s.indice_couleur = k < 5 ? couleur : std::uint8_t(couleur == 21 ? 16 : couleur + 1);
            s.index_enregistrement = std::int32_t(sections.size());
            sections.push_back(s);
        }
    }

    carte_web::demande_page d;
    d.sections = sections;
    d.feuilles = &feuilles;
    d.limite_x = limite_x;
    d.limite_y = limite_y;
    d.titre_base = QStringLiteral("Banc d'essai  - Année : 2024");
    d.reglages = {QUrl(QStringLiteral("https://cartes.exemple")), {}, QStringLiteral("CLE")};
    d.dossier = dossier.filePath(QStringLiteral("temp"));
    d.legende.type = 0;
    d.legende.largeur_liste = 215;
    d.legende.teintes = palette_initiale();
    d.legende.police = QFont(QStringLiteral("Courier New"));
    d.legende.police.setPixelSize(12);
    for (int i = 0; i < 6; ++i)
        d.legende.textes.lignes << QStringLiteral("Classe %1").arg(i + 1);

    int numero = 0;
    const double page = outils_bench::mesure(passes, [&] {
        const carte_web::issue_page issue = carte_web::fait_page(d, numero);
        if (!issue.page)
            outils_bench::echec(issue.erreur.value_or(QString()));
        numero = issue.numero;
    });
    const double conversions = outils_bench::mesure(passes, [&] {
        if (carte_web::prepare_trace(sections, limite_x, limite_y, QStringLiteral("LT2E")).liste.size()
            != sections.size())
            outils_bench::echec(QStringLiteral("Conversions incomplètes."));
    });
    outils_bench::affiche("page_web", page, "ms", 1, 1000);
    outils_bench::affiche("conversions_wgs84", conversions, "ms");
    return 0;
}
