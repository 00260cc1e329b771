// Time of redrawing the works labels over the query map, as the works-programme toolbar does
// after each change: every label's stretch of road read from sections.dat and drawn in its
// colour, then the map painted with the labels' leader lines. The base is a synthetic one
// (tools/fabrique_base.h), by default 200,000 sections; 80 labels each cover one road.
//
//   bench_etiquettes [--sections N] [--segments N] [--etiquettes N] [--passes P]
//
// Prints, as the median of P warm passes (one unmeasured pass first):
//   etiquettes <ms> ms

#include "base/palette_couleurs.h"
#include "base_bench.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/configuration_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "outils_bench.h"
#include "queries/D_progra.h"
#include "queries/F_requet.h"
#include "queries/panneau_etiquette.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const outils_bench::base_bench base(argc, argv, 1'000);
    const int passes = int(outils_bench::option(argc, argv, "--passes", 7));
    const int nombre = int(outils_bench::option(argc, argv, "--etiquettes", etiquettes_maxi));

    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;
    base.ouvre();
    copie_palette();
    Tfenetre_super_zoom zoom;
    fenetre_super_zoom = &zoom;
    Tfenetre_requetes requetes;
    fenetre_requetes = &requetes;
    requetes.ajuste_defilement();

    Tdialogue_programme programme(QStringLiteral("E"), requetes);
    if (!programme.FormShow())
        outils_bench::echec(QStringLiteral("Jeu d'étiquettes impossible à ouvrir."));
    const int voies = programme.ComboBox_voies->count();
    if (voies == 0)
        outils_bench::echec(QStringLiteral("Aucune voie dans la base."));
    for (int i = 0; i < nombre; ++i) {
        programme.bouton_nouveauClick();
        programme.ComboBox_voies->setCurrentIndex(i * voies / nombre);
        programme.ComboBox_voiesChange();
        programme.panneaux_etiquettes.back()->move((i % 10) * 120, (i / 10) * 90);
    }

    QImage carte(requetes.Image_carto->size(), QImage::Format_RGB32);
    const double ms = outils_bench::mesure(passes, [&] {
        programme.rafraichit();
        requetes.Image_carto->render(&carte);
    });
    std::printf("etiquettes %.1f ms\n", ms);
    fenetre_super_zoom = nullptr;
    fenetre_requetes = nullptr;
    return 0;
}
