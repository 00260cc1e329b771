/*
 * Checks the geometry of the print preview and its saved layout: scaling the printer's page onto a
 * 640 x 480 screen, placing, scaling and dragging objects on it, and writing their positions to an
 * ini file and back. Apart from the ini test, the tests work from the page that dimensionne_page
 * returns, whose rect bounds or scales what follows. An object's ratio is a divisor of its natural
 * size, so a larger ratio means a smaller object. A drag goes through debute_glisse,
 * poursuit_glisse at each move and termine_glisse, which brings the result held in glisse_objet
 * into the object.
 */
#include "queries/page_apercu.h"

#include "platform/fichier_ini.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

namespace {

// With k = 18 the page is 4960 / 18 = 275.6 by 7016 / 18 = 389.8, rounded to 276 x 390; many
// figures below depend on this size.
page_apercu a4_portrait_600()
{
    return dimensionne_page(4960, 7016);
}

objet_apercu objet(QPoint position, QSize naturelle, double ratio)
{
    objet_apercu o;
    o.position = position;
    o.naturelle = naturelle;
    o.ratio = ratio;
    return o;
}

} // namespace

TEST(page_apercu, taille_de_la_page_selon_l_imprimante)
{
    struct cas
    {
        const char *nom;
        int horzres, vertres;
        int k;
        QRect rect;
    };
    // k is the smallest whole divisor that makes the page fit a 473 x 409 area starting at y = 40:
    // 7016 / 14 = 501 is too wide, 7016 / 15 gives 468. The page is then centred with halves
    // dropped: x = (473 - 468) / 2 = 2, y = 40 + (409 - 331) / 2 = 79. A smaller page is not
    // enlarged, and a printer reporting 0 gets the whole area.
    const cas table[] = {
        {"A4 portrait 600 dpi", 4960, 7016, 18, QRect(98, 49, 276, 390)},
        {"A4 paysage 600 dpi", 7016, 4960, 15, QRect(2, 79, 468, 331)},
        {"A4 portrait 300 dpi", 2480, 3508, 9, QRect(98, 49, 276, 390)},
        {"page plus petite que l'ecran", 400, 300, 1, QRect(36, 94, 400, 300)},
        {"imprimante sans page", 0, 0, 1, QRect(0, 40, 473, 409)},
    };
    for (const cas &c : table) {
        const page_apercu p = dimensionne_page(c.horzres, c.vertres);
        EXPECT_EQ(p.k, c.k) << c.nom;
        EXPECT_EQ(p.rect, c.rect) << c.nom;
    }
    // The masks cover the screen around the page and overlap in the corners. The right one starts
    // at 98 + 276 = 374, the bottom one at 49 + 390 = 439.
    const auto m = masques_page(a4_portrait_600());
    EXPECT_EQ(m[0], QRect(0, 0, 640, 49));   // haut
    EXPECT_EQ(m[1], QRect(0, 0, 98, 480));   // gauche
    EXPECT_EQ(m[2], QRect(374, 0, 266, 480)); // droite
    EXPECT_EQ(m[3], QRect(0, 439, 640, 41)); // bas
}

TEST(page_apercu, repositionne_ramene_et_reduit_sur_la_page)
{
    const page_apercu page = a4_portrait_600(); // x 98..374, y 49..439
    struct cas
    {
        const char *nom;
        objet_apercu o;
        QPoint position;
        double ratio;
    };
    // An object that overflows goes to the page's edge at the left or top, not just back by the
    // excess: 430 + 80 / 2 = 470 passes 439, so y becomes 49. For the immense one, 112 steps give
    // 9.96, still under 10, so a last step ends at 10.04.
    const cas table[] = {
        {"dedans, garde tout", objet({150, 150}, {100, 80}, 2.0), {150, 150}, 2.0},
        {"a gauche de la page", objet({50, 150}, {100, 80}, 2.0), {98, 150}, 2.0},
        {"deborde en bas", objet({150, 430}, {100, 80}, 2.0), {150, 49}, 2.0},
        {"ratio nul", objet({150, 150}, {100, 80}, 0.0), {150, 150}, 1.0},
        // 600 px wide: 600 / r <= 276 from r = 2.1739 on, reached from 1 in 15 steps of 0.08.
        {"trop large", objet({150, 150}, {600, 100}, 1.0), {98, 150}, 1.0 + 15 * 0.08},
        {"immense, arrete a 10", objet({150, 150}, {9000, 9000}, 1.0), {98, 49}, 1.0 + 113 * 0.08},
    };
    // The case is taken by copy because repositionne moves the object it is given.
    for (cas c : table) {
        const double r = repositionne(c.o, page);
        EXPECT_EQ(c.o.position, c.position) << c.nom;
        EXPECT_NEAR(r, c.ratio, 1e-9) << c.nom;
    }
}

TEST(page_apercu, echelle_tapee_et_son_inverse_bornees)
{
    const page_apercu page = a4_portrait_600(); // 276 pixels wide
    const double horzsize = 210.0;
    const std::int32_t divide = 10;
    // 10 x 10 x 3 x 276 / 210 = 394.29
    EXPECT_EQ(echelle_carte(divide, 3.0, page, horzsize), 394);
    // The inverse starts from the rounded 394, so it gives about 2.998 and not 3. Its result is
    // held between 1 and 10, as the next two checks show.
    EXPECT_NEAR(ratio_pour_echelle(394, divide, page, horzsize), 394 * 210.0 / (100.0 * 276), 1e-12);
    EXPECT_EQ(ratio_pour_echelle(100000, divide, page, horzsize), 10.0);
    EXPECT_EQ(ratio_pour_echelle(5, divide, page, horzsize), 1.0);
    EXPECT_EQ(echelle_carte(0, 3.0, page, horzsize), 0) << "sans base ouverte";
    EXPECT_EQ(ratio_pour_echelle(394, divide, page, 0.0), 1.0) << "imprimante sans largeur";

    struct cas
    {
        const char *texte;
        std::int64_t obtenue;
    };
    const cas table[] = {
        {"500", 500},     // ratio 3.80, kept
        {"999999", 1314}, // ratio 10: 10 x 10 x 10 x 276 / 210
        {"1", 131},       // ratio 1
        {"abc", 131},     // not a number: 1, then ratio 1
        {"-40", 131},
        {"", 131},
    };
    for (const cas &c : table) {
        // The return value is the scale really obtained once the ratio is bounded, which may
        // differ from the one typed. The map changes size around its centre; the 2 pixels allowed
        // below absorb the rounding to whole pixels.
        objet_apercu carte = objet({100, 100}, {1280, 870}, 3.0);
        const QPoint centre = carte.rect().center();
        EXPECT_EQ(applique_echelle(carte, QString::fromLatin1(c.texte), divide, page, horzsize), c.obtenue)
            << c.texte;
        EXPECT_LE((carte.rect().center() - centre).manhattanLength(), 2) << c.texte << ": centre gardé";
    }
}

TEST(page_apercu, glisser_deplacer_et_redimensionner)
{
    const page_apercu page = a4_portrait_600(); // x 98..374, y 49..439

    // The title moves only while it stays strictly inside the page.
    objet_apercu titre = objet({200, 60}, {80, 13}, 1.0);
    // Points are relative to the object's corner when the drag began, so moves do not add up:
    // going from 5 to -6 is 11 above 60, which gives 49. A refused move leaves g.rect at its last
    // accepted place.
    glisse_objet g = debute_glisse(objet_page::titre, titre, {5, 5});
    EXPECT_FALSE(g.redimensionne);
    poursuit_glisse(g, titre, page, {5, -5}); // up 10: top 50 > 49, moves
    EXPECT_EQ(g.rect.topLeft(), QPoint(200, 50));
    poursuit_glisse(g, titre, page, {5, -6}); // up 1 more: top 49 is not below the page's top
    EXPECT_EQ(g.rect.topLeft(), QPoint(200, 50));
    // Its corner does not resize it.
    EXPECT_FALSE(debute_glisse(objet_page::titre, titre, {79, 12}).redimensionne);

    // The map goes anywhere.
    objet_apercu carte = objet({100, 100}, {1280, 870}, 3.0);
    g = debute_glisse(objet_page::carte, carte, {10, 10});
    poursuit_glisse(g, carte, page, {-200, -200});
    termine_glisse(g, carte);
    EXPECT_EQ(carte.position, QPoint(-110, -110));

    // Shrinking by the corner stops at 20.
    objet_apercu logo = objet({150, 150}, {100, 100}, 19.9);
    g = debute_glisse(objet_page::logo, logo, {4, 4});
    // At ratio 19.9 the logo is about 5 pixels wide, so the resize is set by hand and does not
    // depend on where the corner is detected.
    g.redimensionne = true;
    // Each inward move adds a step of 0.08: 19.98, then 20.06, which passes 20; the three other
    // moves change nothing.
    for (int k = 0; k < 5; ++k)
        poursuit_glisse(g, logo, page, {4 - k - 1, 4 - k - 1});
    EXPECT_NEAR(g.ratio, 19.9 + 2 * 0.08, 1e-9);

    // Growing stops where the object would no longer fit strictly inside the page.
    objet_apercu grand = objet({100, 60}, {270, 100}, 1.0 + 0.08);
    // At ratio 1.08 the object is 270 / 1.08 = 250 wide and about 92 high, so {245, 90} is near
    // enough to its corner to start a resize.
    g = debute_glisse(objet_page::logo, grand, {245, 90});
    ASSERT_TRUE(g.redimensionne);
    poursuit_glisse(g, grand, page, {246, 91}); // 270 at ratio 1: right 370 < 374, fits
    EXPECT_NEAR(g.ratio, 1.0, 1e-9);
    poursuit_glisse(g, grand, page, {247, 92}); // ratio 0.92: 293 wide, no longer fits
    EXPECT_NEAR(g.ratio, 1.0, 1e-9);

    // Enlarging the map never leaves its ratio below 1.
    objet_apercu petite = objet({100, 100}, {1280, 870}, 1.04);
    g = debute_glisse(objet_page::carte, petite, {1225, 833});
    ASSERT_TRUE(g.redimensionne);
    // One step down from 1.04 would already give 0.96, so the bound has to act from the first
    // move.
    for (int k = 1; k <= 4; ++k)
        poursuit_glisse(g, petite, page, {1225 + k, 833 + k});
    EXPECT_GE(g.ratio, 1.0);
    termine_glisse(g, petite);
    EXPECT_EQ(petite.taille(), petite.taille_au_ratio(g.ratio));
}

TEST(page_apercu, presentation_enregistree_relue_et_cles_abimees)
{
    dossier_temporaire dossier;
    const QString configur = dossier.chemin(QStringLiteral("configur.ini"));
    presentation_apercu p;
    presentation_par_defaut(p);
    p.objet(objet_page::rose_des_vents).position = position_dessin_rose;
    p.objet(objet_page::carte).position = QPoint(-40, 75);
    p.objet(objet_page::carte).ratio = 2.56;
    p.objet(objet_page::logo).ratio = 7.125; // written as 712 (halves to even)
    ASSERT_FALSE(enregistre_presentation(configur, false, p, QStringLiteral("1500")));

    const fichier_ini relu(configur);
    // Ratios are stored as whole hundredths, 2.56 as 256. A third decimal is lost, which is why
    // the logo comes back as 7.12.
    EXPECT_EQ(relu.lit(section_apercu, u"carte"), QStringLiteral("-40,75,256"));
    EXPECT_EQ(relu.lit(section_apercu, u"logo"), QStringLiteral("300,300,712"));
    EXPECT_EQ(lit_orientation_portrait(relu), false);
    EXPECT_EQ(lit_echelle(relu), 1500);
    for (int n = objet_page::carte; n <= objet_page::carte_zoom; ++n) {
        const auto lue = lit_position_objet(relu, n);
        ASSERT_TRUE(lue) << n;
        EXPECT_EQ(lue->position, p.objet(n).position) << n;
        EXPECT_NEAR(lue->ratio, n == objet_page::logo ? 7.12 : p.objet(n).ratio, 1e-9) << n;
    }

    // Values that would divide by zero, or that are not numbers, leave the built-in layout.
    dossier.ecrit(QStringLiteral("abime.ini"),
                  "[APERCU]\r\norientation=x\r\ncarte=10,20,0\r\nlogo=a,b,c\r\ndde=10,20,-300\r\n"
                  "departement=10,20\r\nstatistiques= 5 , 6 , 150 \r\nEchelle=0\r\n");
    // A position needs three numbers and a ratio above zero: 0, letters, -300 and a missing third
    // field are each refused, so the caller can keep its own layout. A scale of 0 is refused too.
    const fichier_ini abime(dossier.chemin(QStringLiteral("abime.ini")));
    EXPECT_EQ(lit_orientation_portrait(abime), false) << "toute autre valeur que 1 : paysage";
    EXPECT_FALSE(lit_position_objet(abime, objet_page::carte));
    EXPECT_FALSE(lit_position_objet(abime, objet_page::logo));
    EXPECT_FALSE(lit_position_objet(abime, objet_page::m_oeuvre));
    EXPECT_FALSE(lit_position_objet(abime, objet_page::departement));
    EXPECT_FALSE(lit_position_objet(abime, objet_page::carte_zoom)) << "clé absente";
    // Blanks around the numbers are accepted, and 150 is read as 1.5.
    ASSERT_TRUE(lit_position_objet(abime, objet_page::statistiques));
    EXPECT_EQ(lit_position_objet(abime, objet_page::statistiques)->ratio, 1.5);
    EXPECT_FALSE(lit_echelle(abime));
}

TEST(page_apercu, tailles_de_l_export_bmp)
{
    const page_apercu page = a4_portrait_600();
    // The size number n multiplies the preview page by (n + 1) / 2: 1 leaves 276 x 390, 2 gives
    // 1.5 times that, 6 gives 3.5 times, 966 x 1365.
    EXPECT_EQ(taille_export_bmp(page, 1), QSize(276, 390));
    EXPECT_EQ(taille_export_bmp(page, 6), QSize(966, 1365));
    EXPECT_EQ(libelle_export_bmp(page, 2), QStringLiteral("414 * 585 pixels"));
}
