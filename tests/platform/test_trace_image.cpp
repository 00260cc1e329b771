#include "platform/trace_image.h"

#include "support/image_en_texte.h"

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

const QRgb noir = qRgb(0, 0, 0);

QImage blanche(int largeur, int hauteur)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::vector<std::string> lignes_de(const QImage &image)
{
    return texte_de_image(image, {{'#', noir}});
}

} // namespace

TEST(trace_image, pixels_des_lignes)
{
    struct Cas
    {
        const char *nom;
        std::vector<QPoint> polyligne;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {"point_seul", {{2, 1}, {2, 1}}, {"......", "..#...", "......", "......"}},
        {"horizontale_deux_bouts", {{1, 1}, {4, 1}}, {"......", ".####.", "......", "......"}},
        // Offsets 1/2 and 3/2 round up, away from the start.
        {"pente_douce", {{0, 0}, {4, 2}}, {"#.....", ".##...", "...##.", "......"}},
        {"pente_douce_a_rebours", {{4, 2}, {0, 0}}, {"##....", "..##..", "....#.", "......"}},
        {"pente_raide", {{1, 0}, {2, 3}}, {".#....", ".#....", "..#...", "..#..."}},
        {"diagonale", {{0, 3}, {3, 0}}, {"...#..", "..#...", ".#....", "#....."}},
        {"aller_retour_sans_debord", {{0, 0}, {5, 3}, {0, 0}, {5, 3}},
         {"#.....", ".##...", "...##.", ".....#"}},
        {"coupee_par_les_bords", {{-3, -3}, {8, 8}}, {"#.....", ".#....", "..#...", "...#.."}},
        {"toute_dehors", {{-5, 1}, {-1, 1}}, {"......", "......", "......", "......"}},
    };
    for (const Cas &c : cas) {
        QImage image = blanche(6, 4);
        traceur_image traceur(image, noir);
        traceur.drawPolyline(c.polyligne.data(), int(c.polyligne.size()));
        EXPECT_EQ(lignes_de(image), c.attendu) << c.nom;
    }
}

TEST(trace_image, crayons_larges)
{
    struct Cas
    {
        int largeur;
        std::vector<QPoint> polyligne;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {2, {{3, 3}, {3, 3}}, {".......", ".......", "..##...", "..##...", ".......", ".......", "......."}},
        {5, {{3, 3}, {3, 3}}, {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
        // Even widths centre on the pixel's top-left corner.
        {6, {{3, 3}, {3, 3}}, {".####..", "######.", "######.", "######.", "######.", ".####..", "......."}},
        // Three pixels across take in the corners (their centres lie within 1.5).
        {3, {{1, 1}, {5, 1}, {5, 5}}, {"#######", "#######", "#######", "....###", "....###", "....###",
                                       "....###"}},
    };
    for (const Cas &c : cas) {
        QImage image = blanche(7, 7);
        traceur_image traceur(image, noir);
        traceur.epaisseur(c.largeur);
        traceur.drawPolyline(c.polyligne.data(), int(c.polyligne.size()));
        EXPECT_EQ(lignes_de(image), c.attendu) << c.largeur;
    }
}

// Clipping does not move a pixel: a line drawn into a small image gives the pixels that the
// same line gives, shifted, inside a large image that holds all of it, whatever the pen's
// width. One pixel wide, both ends are plotted and the pixels touch one another (one per
// step of the longer axis).
TEST(trace_image, decoupage_sans_deplacement)
{
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> coord(-60, 100);
    const int largeurs[] = {1, 1, 2, 5, 6};
    for (int i = 0; i < 1000; ++i) {
        const QPoint a(coord(alea), coord(alea)), b(coord(alea), coord(alea));
        const int largeur = largeurs[i % 5];
        QImage petite = blanche(40, 30);
        QImage grande = blanche(240, 240);
        traceur_image dans_petite(petite, noir), dans_grande(grande, noir);
        dans_petite.epaisseur(largeur);
        dans_grande.epaisseur(largeur);
        dans_petite.ligne(a, b);
        dans_grande.ligne(a + QPoint(70, 70), b + QPoint(70, 70));
        EXPECT_EQ(petite, grande.copy(70, 70, 40, 30))
            << a.x() << "," << a.y() << " " << b.x() << "," << b.y() << " largeur " << largeur;
        if (largeur > 1)
            continue;
        const QImage entiere = grande.copy();
        EXPECT_EQ(entiere.pixel(a + QPoint(70, 70)), noir);
        EXPECT_EQ(entiere.pixel(b + QPoint(70, 70)), noir);
        int encre = 0;
        for (int y = 0; y < entiere.height(); ++y)
            for (int x = 0; x < entiere.width(); ++x)
                encre += entiere.pixel(x, y) == noir;
        EXPECT_EQ(encre, std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) + 1);
    }
}

TEST(trace_image, coordonnees_extremes)
{
    QImage image = blanche(20, 10);
    traceur_image traceur(image, noir);
    traceur.ligne({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}); // slope 1 through (0, 0)
    traceur.ligne({INT_MIN, 8}, {INT_MAX, 8});
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(image.pixel(x, 8), noir) << x;
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(image.pixel(x, y) == noir, x == y) << x << "," << y;
    }
}

namespace {

// The pixels of a one-pixel line by the rule above, walked step by step: the reference for
// the shortcuts taken on short lines, repeated points and lines traced back and forth.
void ligne_de_reference(QImage &image, QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int D = std::max(std::abs(dx), std::abs(dy));
    for (int t = 0; t <= D; ++t) {
        // a + round_half_up(t * delta / D) on each axis (exact on the longer one).
        auto decalage = [&](int delta) {
            if (D == 0)
                return 0;
            const int signe = delta < 0 ? -1 : 1;
            return signe * ((2 * t * std::abs(delta) + D) / (2 * D));
        };
        const QPoint p(a.x() + decalage(dx), a.y() + decalage(dy));
        if (image.rect().contains(p))
            image.setPixel(p, noir);
    }
}

} // namespace

TEST(trace_image, polylignes_comme_leurs_lignes_une_a_une)
{
    std::mt19937 alea(11);
    for (int i = 0; i < 3000; ++i) {
        // Short lines as a wide view gives them, and long ones partly outside.
        const int etendue = i % 2 == 0 ? 3 : 120;
        std::uniform_int_distribution<int> coord(-etendue / 3, etendue);
        std::vector<QPoint> points;
        const int nombre = 1 + int(alea() % 7);
        for (int k = 0; k < nombre; ++k) {
            if (k >= 1 && alea() % 4 == 0)
                points.push_back(points[std::size_t(k) - (k >= 2 && alea() % 2 ? 2 : 1)]);
            else
                points.emplace_back(coord(alea) + 10, coord(alea) + 10);
        }
        const int largeur = i % 5 == 0 ? int(1 + alea() % 5) : 1;
        QImage polyligne = blanche(60, 50), lignes = blanche(60, 50);
        traceur_image traceur(polyligne, noir);
        traceur.epaisseur(largeur);
        traceur.drawPolyline(points.data(), int(points.size()));
        traceur_image une_a_une(lignes, noir);
        une_a_une.epaisseur(largeur);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const QPoint debut = points[k == 0 ? 0 : k - 1];
            if (largeur > 1)
                une_a_une.ligne(debut, points[k]);
            else
                ligne_de_reference(lignes, debut, points[k]);
        }
        ASSERT_EQ(polyligne, lignes) << i;
    }
}
