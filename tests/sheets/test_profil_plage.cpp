// The cross-section drawing, probed at known pixels; range editing: what a click on the legend
// means, which rows a value reaches, how the origin and end move.

#include "core/u_cotyva.h"
#include "sheets/edition_plage.h"
#include "sheets/profil_travers.h"
#include "sheets/traduction_codes.h"
#include "support/champ_packe.h"

#include <gtest/gtest.h>

namespace {

// The first tile is plain white and the other three are the same checkerboard, so a test can
// recognise a textured area without knowing which of those three was used.
textures_profil textures()
{
    // A pixel is black where x + y is even, so the pattern repeats every two pixels in both
    // directions and a window of a few pixels shows both colours.
    QImage damier(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            damier.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QImage toile(7, 7, QImage::Format_RGB32);
    toile.fill(Qt::white);
    return {toile, damier, damier, damier};
}

QImage profil(QByteArrayView codes, double largeur, bool accotements = true)
{
    // Value-initialised, so each field except the codes is zero; the width reaches the drawing
    // through the options, not through the record.
    enreg_section s{};
    s.code_etats.affecte(codes);
    QImage image;
    dessine_profil(image, s, {largeur, accotements}, textures());
    return image;
}

// Counts exact matches over the whole image; a blended edge pixel would not count. A result of 0
// therefore proves that a colour was not drawn anywhere.
int compte(const QImage &image, QRgb couleur)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == couleur;
    return n;
}

// qRgb sets alpha to 255, as pixel() returns for an opaque image, so plain equality works in the
// comparisons.
const QRgb noir = qRgb(0, 0, 0), argent = qRgb(192, 192, 192), vert = qRgb(0, 128, 0), citron = qRgb(0, 255, 0),
           bleu = qRgb(0, 0, 255), marine = qRgb(0, 0, 128);

// Width 3 m: R = 33, front left corner FL = (145, 160), back left BL = (189, 90).
constexpr int fl_x = 145;

} // namespace

TEST(profil_travers, tout_a_zero_chaussee_noire_sans_terrain)
{
    const QImage image = profil("000000000000000000000000000", 3.0);
    ASSERT_EQ(image.size(), taille_profil_travers);
    // At y 120 the left pavement edge lies at 145 + 44 * 40 / 70, about x 170, so this probe is
    // some 8 pixels inside the surface.
    EXPECT_EQ(image.pixel(178, 120), noir) << "pavement surface";
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255)) << "the tile above y 45";
    EXPECT_EQ(image.pixel(178, 219 - 18), qRgb(255, 255, 255)) << "the scale line";
    for (QRgb couleur : {vert, citron, bleu, marine})
        EXPECT_EQ(compte(image, couleur), 0);

    // Without the shoulder-width row, network below 5 gives 30-pixel shoulders; from 5, none.
    const QImage avec = profil("300000000000000000000000000", 3.0, false);
    // (145 + 189) / 2 = 167 is the middle of the left pavement edge, at y 125; 11 pixels further
    // left gives x 156, well within a 30-pixel shoulder.
    EXPECT_EQ(avec.pixel((fl_x + 189) / 2 - 11, 125), citron);
    EXPECT_EQ(compte(profil("500000000000000000000000000", 3.0, false), citron), 0);
}

TEST(profil_travers, surface_structure_talus_fosses)
{
    struct Cas { const char *codes; QPoint point; QRgb couleur; const char *quoi; };
    // Each string departs from all zeros in one character, so the probed colour can come from that
    // code alone: the 3rd is the surface, the 5th the structure, the 11th and 12th the left and
    // right slopes.
    const Cas cas[] = {
        {"001000000000000000000000000", {178, 120}, argent, "surface Bon"},
        {"005000000000000000000000000", {178, 120}, noir, "surface 5: black"},
        {"000010000000000000000000000", {178, 175}, qRgb(255, 255, 255), "structure 1: solid white"},
        {"000000000030000000000000000", {110, 170}, vert, "left embankment"},
        {"000000000002000000000000000", {228, 110}, vert, "right cutting"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(profil(c.codes, 3.0).pixel(c.point), c.couleur) << c.quoi;

    // A texture for "Dégradé": both of its colours show on the pavement.
    const QImage degrade = profil("004000000000000000000000000", 3.0);
    // The window lies wholly on the pavement, and is wide enough to catch both colours wherever
    // the tiling starts.
    const QImage zone = degrade.copy(185, 110, 8, 8);
    EXPECT_GT(compte(zone, noir), 0);
    EXPECT_GT(compte(zone, qRgb(255, 255, 255)), 0);

    // A good ditch holds water; a filled one none.
    EXPECT_GT(compte(profil("000000000000101000000000000", 3.0), bleu), 0);
    // The two strings differ in the 15th character alone, 1 against 3: the ditch is the same and
    // its state decides whether there is water.
    EXPECT_EQ(compte(profil("000000000000103000000000000", 3.0), bleu), 0);
}

TEST(profil_travers, buses_pleine_ou_anneau_et_largeur_nulle)
{
    // Culvert under the front left corner: its centre is 13 pixels out and down.
    const QPoint centre(fl_x - 13, 160 + 13);
    EXPECT_EQ(profil("000000000000201000000000000", 3.0).pixel(centre), bleu) << "state 1: full";
    const QImage anneau = profil("000000000000203000000000000", 3.0);
    EXPECT_EQ(anneau.pixel(centre), noir) << "state 3: ring";
    // The black centre alone could mean that nothing was drawn; blue in the 20-pixel window from
    // (122, 164), around the centre (132, 173), proves the ring.
    EXPECT_GT(compte(anneau.copy(fl_x - 23, 164, 20, 20), bleu), 0);

    // Width 0: the front edges cross over by two pixels; nothing fails.
    const QImage nulle = profil("011111111111111110000000000", 0.0);
    EXPECT_EQ(nulle.size(), taille_profil_travers);
    EXPECT_EQ(largeur_du_texte(QStringLiteral("7.5")), 7.5);
    // Text that is not a number gives zero, a width the drawing has just been shown to accept.
    EXPECT_EQ(largeur_du_texte(QStringLiteral("abc")), 0.0);
}

// ---- range editing ---------------------------------------------------------------------------

TEST(edition_plage, legende_y_vers_valeur)
{
    // The labels are program-wide state, so they are reset here and again at the end to keep them
    // from reaching other tests.
    u_cotyva::remet_a_zero();
    // Index 1 holds the labels of position 2, and label index v - 1 belongs to value v; the empty
    // string leaves value 2 unlabelled.
    u_cotyva::libelles_caracteristiques[1] = {QStringLiteral("Enrobé"), QString(), QStringLiteral("Bicouche")};
    u_cotyva::libelles_caracteristiques[15] = {QStringLiteral("Bon"), QStringLiteral("Moyen")};
    using g = clic_legende::genre;
    struct Cas { QPoint point; g quoi; int position; int valeur; };
    // The points sit on the limits: x 5 is accepted and x 4 refused, y 165 still means value 1 and
    // y 166 already value 2. A refused click carries position 0 and value 0.
    const Cas cas[] = {
        {{5, 155}, g::valeur, 2, 1},  {{95, 165}, g::valeur, 2, 1},
        {{50, 166}, g::rien, 0, 0},   // value 2 has no label
        {{50, 180}, g::valeur, 2, 3}, {{50, 241}, g::rien, 0, 0}, // value 8: no label
        {{50, 656}, g::valeur, 16, 2}, {{4, 160}, g::rien, 0, 0}, {{50, 300}, g::rien, 0, 0},
    };
    for (const Cas &c : cas) {
        const clic_legende clic = resout_clic_legende(c.point, true);
        EXPECT_EQ(clic.quoi, c.quoi) << c.point.x() << ',' << c.point.y();
        EXPECT_EQ(clic.position, c.position);
        EXPECT_EQ(clic.valeur, c.valeur);
    }
    EXPECT_EQ(resout_clic_legende({120, 130}, true).texte, texte_bande::largeur);
    EXPECT_EQ(resout_clic_legende({120, 580}, true).texte, texte_bande::annee_fosse_gauche);
    EXPECT_EQ(resout_clic_legende({120, 450}, true).texte, texte_bande::structure);
    // The same point as just above: with the flag false the structure band no longer answers.
    EXPECT_EQ(resout_clic_legende({120, 450}, false).quoi, g::rien);
    u_cotyva::remet_a_zero();
}

TEST(edition_plage, seules_les_lignes_de_la_plage_changent)
{
    std::array<enreg_section, 5> rangs{};
    for (enreg_section &r : rangs) {
        r.code_etats.affecte(code_etats_nouvelle_section);
        r.largeur = 5.0f;
    }
    // Rows count from 1 and both ends are included, so {2, 3} changes indices 1 and 2.
    applique_codes(rangs, {2, 3}, 6, "4");
    // The range runs past the five rows and stops at the last. The two characters fill positions
    // 23 and 24, hence the '1' expected at 24 in rows 4 and 5.
    applique_codes(rangs, {4, 9}, 23, "01");
    enreg_section modele = rangs[0];
    modele.largeur = 6.5f;
    met_code(modele, 4, '2');
    // Width and code 4 come from the model, but not its other codes: row 2 must keep the '4' at
    // position 6, where the model has '0'.
    applique_largeur(rangs, {1, 2}, modele);
    const char etats[] = {'0', '4', '4', '0', '0'};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(code_a(rangs[std::size_t(r)], 6), etats[r]) << r + 1;
        EXPECT_EQ(code_a(rangs[std::size_t(r)], 24), r >= 3 ? '1' : '0') << r + 1;
        EXPECT_EQ(valeur_de(rangs[std::size_t(r)].largeur), r < 2 ? 6.5f : 5.0f) << r + 1;
        EXPECT_EQ(code_a(rangs[std::size_t(r)], 4), r < 2 ? '2' : '0') << r + 1;
    }
}

TEST(edition_plage, origine_fin_et_coupures)
{
    // An origin beyond the end is brought back to the end, so 6 gives {4, 4}; an end before the
    // origin is likewise brought up to it. The range never becomes empty or reversed here.
    EXPECT_EQ(choisit_origine({2, 4}, 6), (plage_rangs{4, 4}));
    EXPECT_EQ(choisit_origine({2, 4}, 1), (plage_rangs{1, 4}));
    EXPECT_EQ(choisit_fin({3, 5}, 2), (plage_rangs{3, 3}));
    // A cut at the origin that takes the sheet from 7 to 8 rows pushes both bounds down by one; a
    // cut at the end leaves them alone.
    EXPECT_EQ(apres_coupure({3, 5}, coupure_plage::origine, 7, 8), (plage_rangs{4, 6}));
    EXPECT_EQ(apres_coupure({3, 5}, coupure_plage::origine, 7, 7), (plage_rangs{3, 5})) << "cut refused";
    EXPECT_EQ(apres_coupure({3, 5}, coupure_plage::fin, 7, 8), (plage_rangs{3, 5}));

    EXPECT_EQ(question_valeur(QStringLiteral("ETAT SURFACE"), QStringLiteral("Bon"), QStringLiteral("1.000"),
                              QStringLiteral("2.500")),
              QStringLiteral("Appliquer : ETAT SURFACE= Bon\r\t entre : 1.000 et : 2.500"));
    const QString longue = question_valeur(QString(40, QLatin1Char('N')), QString(18, QLatin1Char('L')),
                                           QStringLiteral("1.000"), QStringLiteral("2.500"));
    // The text before the first PK is cut at 68 characters: 12 + 40 + 2 leaves room for 14 of the
    // 18 letters, and "entre" is lost, while both PKs stay whole.
    EXPECT_EQ(longue, QStringLiteral("Appliquer : ") + QString(40, QLatin1Char('N')) + QStringLiteral("= ")
                          + QString(14, QLatin1Char('L')) + QStringLiteral("1.000 et : 2.500"));
    EXPECT_EQ(question_largeur(QStringLiteral("6.5"), QStringLiteral("0.000"), QStringLiteral("0.400")),
              QStringLiteral("Appliquer largeur:6.5\r entre : 0.000 et : 0.400"));
}
