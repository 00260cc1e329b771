// Time of placing the objects of a full dressing layer over the zoom map after a zoom, when
// every object's font and box are made again (the editor's Repositionne with new fonts), and
// of painting them all, as the editor's overlay does on each repaint. 1400 road names of 8
// to 27 characters at every angle of the angle list, over a 1280 x 970 map at 3 metres a
// pixel, all inside it.
//
//   bench_habillage [--objets N] [--passes P]
//
// Prints the median over P warm passes:
//   repositionne_textes <ms> ms      placing every object, fonts and boxes made again
//   dessine_textes <ms> ms           painting every object onto the map's size

#include "cartography/habillage_texte.h"
#include "core/U_fonpro.h"
#include "outils_bench.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <random>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // fonts for the texts
    const int nombre = int(outils_bench::option(argc, argv, "--objets", 1400));
    const int passes = int(outils_bench::option(argc, argv, "--passes", 9));

    const QSize carte(1280, 970);
    const placement_habillage placement{QPoint(0, 0), 1.0 / 3.0, 600000, 2400000};
    style_habillage style;
    style.type = type_habillage::voies;
    style.fonte = QFont(QStringLiteral("Liberation Sans"));
    style.fonte.setPixelSize(20);
    style.coefficient = 1.2;
    style.zoom = 10.0 / 3.0;
    t_fonctions_procedures outils;

    std::mt19937 alea(1);
    std::uniform_int_distribution<int> x(0, carte.width() * 3), y(0, carte.height() * 3);
    std::uniform_int_distribution<int> angle(0, 72), longueur(8, 27), lettre('a', 'z');
    std::vector<objet_habillage> objets(static_cast<std::size_t>(nombre));
    for (std::size_t i = 0; i < objets.size(); ++i) {
        objet_habillage &o = objets[i];
        o.index = int(i + 1);
        o.X = 600000 + x(alea);
        o.Y = 2400000 - y(alea);
        o.angle = 50 * angle(alea);
        const int n = longueur(alea);
        for (int k = 0; k < n; ++k)
            o.texte.append(char(k % 6 == 5 ? ' ' : lettre(alea)));
    }

    const double placer = outils_bench::mesure(passes, [&] {
        for (objet_habillage &o : objets) {
            o.visible_carte = true;
            place_objet(o, placement, carte, true, style, outils);
        }
    });
    std::size_t montres = 0;
    for (const objet_habillage &o : objets)
        montres += o.visible_carte ? 1 : 0;
    if (montres != objets.size())
        outils_bench::echec(QStringLiteral("%1 objets hors de la carte").arg(objets.size() - montres));

    QImage image(carte, QImage::Format_ARGB32_Premultiplied);
    const double dessiner = outils_bench::mesure(passes, [&] {
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        for (const objet_habillage &o : objets)
            dessine_objet(peintre, o);
    });
    outils_bench::affiche("repositionne_textes", placer, "ms", 2, 50);
    outils_bench::affiche("dessine_textes", dessiner, "ms", 2);
    return 0;
}
