// Time of printing the general map: to a PDF file on an A4 page at 600 dpi, and into the
// print preview's map picture. The base is a synthetic one (tools/fabrique_base.h) written
// into a temporary folder and loaded with the program's loaders: by default 200,000 sections
// and 2,000,000 layer segments. Every layer and every text is shown; the map is placed on
// the page as the preview's default layout places it (ratio 3 at 100, 100 of the dialog).
//
//   bench_impression [--sections N] [--segments N] [--passes P]
//
// Prints, as the median of P warm runs (one unmeasured run first):
//   impression_carte <s> s   the page with the map printed into a PDF file (written to disk)
//   apercu_carte <ms> ms     the preview's map picture (mode 2, the map object's shown size)

#include "base/palette_couleurs.h"
#include "base_bench.h"
#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "queries/impression.h"
#include "queries/page_apercu.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // fonts for the map texts

    const outils_bench::base_bench base(argc, argv, 2'000'000);
    const bilan_fabrique &b = base.bilan;
    const int passes = static_cast<int>(outils_bench::option(argc, argv, "--passes", 5));
    base.ouvre_dans_le_programme();
    u_cotyva::couches_plan_general.fill(true);
    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;

    // The preview's default layout on an A4 portrait page at 600 dpi.
    const page_apercu page = dimensionne_page(4960, 7016);
    impression::carte_a_imprimer carte;
    carte.ratio = 3.0;
    carte.naturelle = QSize(b.maxix, b.maxiy);
    carte.couches = u_cotyva::couches_plan_general;
    const QPoint position = QPoint(100, 100) - page.rect.topLeft();

    const QString chemin = base.dossier.filePath(QStringLiteral("carte.pdf"));
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const double pdf = outils_bench::mesure(passes, [&] {
        const impression::issue_document issue =
            impression::ecrit_pdf(chemin, a4, 600, QStringLiteral("Impression Carvolan"), 256, {},
                                  [&](impression::moteur_impression &m) {
                                      return m.print_carte(position.x(), position.y(), carte, page.rect.width());
                                  });
        if (!issue.faite)
            outils_bench::echec(issue.erreur.value_or(QStringLiteral("Impression abandonnée")));
    });

    objet_apercu objet;
    objet.naturelle = carte.naturelle;
    objet.ratio = carte.ratio;
    QImage image(objet.taille(), QImage::Format_RGB32);
    const double apercu = outils_bench::mesure(passes, [&] {
        image.fill(Qt::white);
        QPainter peintre(&image);
        impression::moteur_impression moteur(
            impression::cible_image(peintre, image, impression::mode_sortie::apercu));
        moteur.print_carte(0, 0, carte, image.width());
    });

    std::printf("impression_carte %.2f s\n", pdf / 1000.0);
    std::printf("apercu_carte %.1f ms\n", apercu);
    std::fprintf(stderr, "(%lld sections, %lld segments, carte %d x %d, PDF %lld octets, image %d x %d)\n",
                 static_cast<long long>(b.sections),
                 static_cast<long long>(b.segments[0] + b.segments[1] + b.segments[2] + b.segments[3]), b.maxix,
                 b.maxiy, static_cast<long long>(QFileInfo(chemin).size()), image.width(), image.height());
    return 0;
}
