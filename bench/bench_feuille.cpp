// Time of drawing a long road sheet into its picture (sheets/dessin_feuille.h), as the sheet
// window does after each change of the rows: ticks, the six bands, the texts at the ticks and
// the kilometre stones. The sheet is made in memory: by default 8,400 rows (the tables'
// capacity) of 10 m with widths and codes that change from row to row.
//
//   bench_feuille [--rangs N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first):
//   dessin_feuille <ms> ms

#include "base/palette_couleurs.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "sheets/dessin_feuille.h"

#include <QGuiApplication>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // Texts need the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int rangs = int(outils_bench::option(argc, argv, "--rangs", 8'400));
    const int passes = int(outils_bench::option(argc, argv, "--passes", 7));

    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    u_cotyva::largeur_reference = 5.0f;
    u_cotyva::table_entreprises[0] = {QStringLiteral("COLAS"), "01"};
    u_cotyva::nombre_entreprises = 1;

    std::vector<enreg_section> sections(std::size_t(rangs), enreg_section{});
    std::vector<enreg_commentaire> commentaires(std::size_t(rangs), nouveau_commentaire(" "));
    for (int i = 0; i < rangs; ++i) {
        enreg_section &s = sections[std::size_t(i)];
        s.voie.affecte("A1");
        s.feuille.affecte("01");
        s.pk_debut = float(0.01 * i);
        s.pk_fin = float(0.01 * (i + 1));
        (void)s.ecrit_longueur_km(0.01);
        s.largeur = 3.5f + float(i % 7) * 0.5f;
        // Values change every few rows, as a survey's do.
        const QByteArray codes = QByteArray("3") + char('1' + (i / 4) % 4) + char('1' + (i / 5) % 4) + "00"
                                 + char('1' + (i / 6) % 4) + "00" + char('1' + (i / 3) % 3) + char('1' + (i / 7) % 3)
                                 + "0000" + char('1' + (i / 9) % 3) + char('1' + (i / 2) % 3) + "98    01000";
        s.code_etats.affecte(codes);
        if (i % 50 == 0)
            commentaires[std::size_t(i)] = nouveau_commentaire("Carrefour");
    }

    QImage image(dessin_feuille::largeur_dessin, dessin_feuille::hauteur_dessin, QImage::Format_RGB32);
    std::size_t traits = 0;
    const double ms = outils_bench::mesure(passes, [&] {
        traits += dessin_feuille::dessine_feuille(image, sections, commentaires).traits.size();
    });
    if (traits == 0)
        outils_bench::echec(QStringLiteral("aucun trait dessiné"));
    std::printf("dessin_feuille %.1f ms\n", ms);
    return 0;
}
