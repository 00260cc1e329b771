/*
 * Checks the flood fill that stops at a border colour, on small pictures drawn as text. Each case
 * builds an image, fills it from a point, then compares the number of pixels filled and the whole
 * picture, so a stray pixel shows even when the count is right.
 */
#include "platform/remplissage.h"

#include "support/image_en_texte.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// '#' border (black), '.' white, 'v' the fill colour, 'r' red.
const legende_image legende{{'#', qRgb(0, 0, 0)}, {'v', qRgb(166, 255, 166)}, {'r', qRgb(255, 0, 0)}};

} // namespace

TEST(remplissage, jusqu_a_la_bordure)
{
    struct Cas
    {
        const char *nom;
        std::vector<std::string> avant;
        QPoint depart;
        std::vector<std::string> apres;
        qint64 remplis;
    };
    // Filling goes through sides, not corners, and the count includes pixels that already had the
    // fill colour: the two 'v' and eight '.' above the wall give 10. A start is {column, row}, so
    // {3, 0} is just right of a picture three wide.
    const Cas cas[] = {
        {"enceinte_fermee_autres_couleurs_recouvertes",
         {"......", ".####.", ".#..#.", ".####.", "r....."}, {0, 0},
         {"vvvvvv", "v####v", "v#..#v", "v####v", "vvvvvv"}, 18},
        {"coins_qui_se_touchent_ferment",
         {"..#...", ".#.#..", "#...#.", ".#.#..", "..#..."}, {0, 0},
         {"vv#...", "v#.#..", "#...#.", ".#.#..", "..#..."}, 3},
        {"breche_laisse_entrer",
         {"......", ".##.#.", ".#..#.", ".####.", "......"}, {0, 0},
         {"vvvvvv", "v##v#v", "v#vv#v", "v####v", "vvvvvv"}, 21},
        {"serpentin_remonte_et_redescend",
         {".#...", ".#.#.", ".#.#.", "...#.", "####."}, {0, 0},
         {"v#vvv", "v#v#v", "v#v#v", "vvv#v", "####v"}, 15},
        {"couleur_de_remplissage_deja_la_ne_bloque_pas",
         {"..v..", "..v..", "#####", "....."}, {0, 0},
         {"vvvvv", "vvvvv", "#####", "....."}, 10},
        {"depart_sur_la_bordure", {".#.", "..."}, {1, 0}, {".#.", "..."}, 0},
        {"depart_hors_image", {"...", "..."}, {3, 0}, {"...", "..."}, 0},
    };
    for (const Cas &c : cas) {
        // Built anew for each case, since the fill changes the image in place.
        QImage image = image_de_texte(c.avant, legende);
        EXPECT_EQ(remplit_jusqu_a_bordure(image, c.depart, qRgb(0, 0, 0), qRgb(166, 255, 166)), c.remplis)
            << c.nom;
        EXPECT_EQ(texte_de_image(image, legende), c.apres) << c.nom;
    }
}
