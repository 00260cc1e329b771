/*
 * Checks the title of a sheet's page, the crop of the zoom picture into a thumbnail, and the
 * pasting of that thumbnail into the composed page. The title depends on global tables, which its
 * test resets before and after use.
 */
#include "sheets/page_feuille.h"

#include "core/u_cotyva.h"

#include <gtest/gtest.h>

using namespace page_feuille;

TEST(page_feuille, titre_de_la_feuille)
{
    u_cotyva::remet_a_zero();
    u_cotyva::table_communes[0] = {QStringLiteral("Un"), "001"};
    u_cotyva::table_communes[1] = {QStringLiteral("Brehémont"), "045"};
    u_cotyva::nombre_communes = 2;
    // The leading '2' of code_etats selects entry 1, since the codes start at one.
    u_cotyva::libelles_caracteristiques[0][1] = QStringLiteral("2 ème Catégorie");
    enreg_section s{};
    s.code_insee.affecte("045");
    s.voie.affecte("VC12");
    s.feuille.affecte("03");
    s.code_etats.affecte("2000000000000000      00000");
    EXPECT_EQ(titre_page(s), QStringLiteral("Brehémont - 2 ème Catégorie -  Voie : VC12 - Feuille : 03"));
    // An unknown commune and a zero code give empty labels, but the separators stay.
    s.code_insee.affecte("999");
    s.code_etats.affecte("0");
    EXPECT_EQ(titre_page(s), QStringLiteral(" -  -  Voie : VC12 - Feuille : 03")) << "commune inconnue";
    u_cotyva::remet_a_zero();
}

TEST(page_feuille, vignette_du_zoom_gardee_dans_l_image)
{
    QImage zoom(400, 300, QImage::Format_RGB32);
    // Each pixel's colour encodes its coordinates, so one pixel identifies the crop's origin.
    for (int y = 0; y < zoom.height(); ++y)
        for (int x = 0; x < zoom.width(); ++x)
            zoom.setPixel(x, y, qRgb(x % 256, y % 256, 0));
    struct cas
    {
        const char *nom;
        QPoint centre;
        QPoint coin; // the thumbnail's top-left pixel in the zoom picture
    };
    // The thumbnail is 150 by 210, so a centre of (200, 150) gives (125, 45). Near the edges the
    // origin is clamped, at most to (400 - 150, 300 - 210).
    const cas table[] = {
        {"au milieu", {200, 150}, {125, 45}},
        {"pres du bord gauche en haut", {10, 10}, {0, 0}},
        {"pres du bord droit en bas", {395, 295}, {250, 90}},
    };
    for (const cas &c : table) {
        const QImage v = vignette_zoom(zoom, c.centre);
        ASSERT_EQ(v.size(), taille_vignette) << c.nom;
        EXPECT_EQ(v.pixel(0, 0), zoom.pixel(c.coin)) << c.nom;
    }
    EXPECT_TRUE(vignette_zoom(QImage(), {0, 0}).isNull());
    EXPECT_EQ(vignette_zoom(zoom.copy(0, 0, 100, 50), {50, 25}).size(), QSize(100, 50)) << "zoom plus petit";

    QImage legende(150, 900, QImage::Format_RGB32), dessin(509, 900, QImage::Format_RGB32);
    legende.fill(Qt::white);
    dessin.fill(Qt::white);
    // The picture already has the thumbnail's size, so its pixels must land unscaled.
    const QImage page = compose(legende, dessin, QStringLiteral("T"), {}, zoom.copy(0, 0, 150, 210));
    EXPECT_EQ(page.size(), taille_page);
    EXPECT_EQ(page.pixel(position_vignette + QPoint(5, 5)), zoom.pixel(5, 5));
}
