#include "utility/apercu_couches.h"

#include "base/cles_ini.h"
#include "platform/fichier_ini.h"
#include "support/champ_packe.h"
#include "support/dossier_temporaire.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace apercu_couches;

namespace {

// The frame of the hand-made borders: 2 metres a pixel, a left edge that is not a whole metre
// (the border is placed from its truncation, the shadow from its rounding).
const cadre_apercu cadre{600000.6, 2400000.4, 2, 1163, 790};

// Ends in map-relative metres; the attribute keeps its -1.
using seg = maillon_couche;

// A square border between pixels (20, 20) and (40, 40), in metres at 2 metres a pixel; with
// `ouvert` its top side stops short, leaving a gap of several pixels.
std::vector<maillon_couche> carre(bool ouvert)
{
    return {seg{40, 40, ouvert ? 60 : 80, 40}, seg{80, 40, 80, 80}, seg{80, 80, 40, 80},
            seg{40, 80, 40, 40}};
}

QImage image_de(const std::vector<maillon_couche> &segments)
{
    QImage image = image_apercu_vierge();
    trace_segments(image, segments, cadre.divide, true);
    return image;
}

bool egaux(const enreg_segment_couche &a, const enreg_segment_couche &b)
{
    return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.attribut == b.attribut;
}

} // namespace

TEST(apercu_couches, le_remplissage_s_arrete_a_une_frontiere_fermee_et_la_traverse_par_une_breche)
{
    for (const bool ouvert : {false, true}) {
        QImage image = image_de(carre(ouvert));
        remplit_exterieur(image);
        EXPECT_TRUE(pixel_de_couleur(image, 1, 1, bleu)) << ouvert;
        EXPECT_TRUE(pixel_de_couleur(image, 1279, 869, bleu)) << ouvert;
        EXPECT_TRUE(pixel_de_couleur(image, 20, 30, noir)) << ouvert;
        EXPECT_EQ(pixel_de_couleur(image, 30, 30, bleu), ouvert) << ouvert;
        EXPECT_EQ(pixel_de_couleur(image, 30, 30, blanc), !ouvert) << ouvert;
    }
}

TEST(apercu_couches, l_ombre_hachure_le_cote_bas_droit_d_une_frontiere_fermee)
{
    const std::vector<maillon_couche> frontiere = carre(false);
    QImage image = image_de(frontiere);
    remplit_exterieur(image);
    const std::vector<enreg_segment_couche> traits = traits_ombre(image, frontiere, cadre);

    // Right side x = 40: pixels 23..40 (above 23 the outside shows within three pixels
    // up-left); bottom side y = 40: pixels 23..40; the corner (40, 40) is walked twice.
    ASSERT_EQ(traits.size(), 36u);
    const std::int32_t x0 = 600001; // rounded left edge
    const std::int32_t y0 = 2400000;
    for (const enreg_segment_couche &t : traits) {
        // 45° down-right, 11 pixels of 2 m: nothing of the outside is missing within reach.
        EXPECT_EQ(t.X2 - t.X1, 20);
        EXPECT_EQ(t.Y1 - t.Y2, 20);
        EXPECT_EQ(valeur_de(t.attribut), -1);
        const int px = (t.X1 - x0) / 2 - 1;
        const int py = (y0 - t.Y1) / 2 - 1;
        EXPECT_TRUE((px == 40 && py >= 23 && py <= 40) || (py == 40 && px >= 23 && px <= 40))
            << px << "," << py;
    }
    // The first stroke of the right side starts beside pixel (40, 23).
    EXPECT_TRUE(egaux(traits.front(), {x0 + 41 * 2, y0 - 24 * 2, x0 + 51 * 2, y0 - 34 * 2, -1}));

    // Drawing the strokes as they are found: the walk then meets them and the hatch stays
    // on the outside, in black.
    QImage dessinee = image;
    dessine_ombre(dessinee, frontiere, cadre);
    EXPECT_TRUE(pixel_de_couleur(dessinee, 41, 31, noir));
    EXPECT_TRUE(pixel_de_couleur(dessinee, 50, 40, noir));
    EXPECT_TRUE(pixel_de_couleur(dessinee, 30, 30, blanc));
    EXPECT_TRUE(pixel_de_couleur(dessinee, 35, 15, bleu)); // nothing above the top side
}

TEST(apercu_couches, une_ombre_pres_du_bord_de_l_image_se_raccourcit)
{
    // A square whose right side stands at pixel x = 1272: the outside to its right runs out
    // at the image's edge, so the strokes of that side count only the blue pixels that exist.
    const cadre_apercu c{0.0, 0.0, 1, 0, 0};
    const std::vector<maillon_couche> frontiere{seg{1272, 20, 1272, 40}, seg{1272, 40, 1250, 40},
                                                seg{1250, 40, 1250, 20}, seg{1250, 20, 1272, 20}};
    QImage image = image_apercu_vierge();
    trace_segments(image, frontiere, 1, true);
    remplit_exterieur(image);
    const auto traits = traits_ombre(image, std::span(frontiere).first(1), c);
    ASSERT_EQ(traits.size(), 18u); // pixels 23..40
    for (const auto &t : traits)
        EXPECT_EQ(t.X2 - t.X1, 1279 - 1272) << t.Y1; // n = 1 + 7: pixels 1273..1279
}

TEST(apercu_couches, la_frontiere_sauvee_porte_ses_segments_puis_l_ombre)
{
    // A closed square, a stub leaving the image on the right (not written), and the same
    // square with a gap: the fill then runs inside, every border segment is still written and
    // the blue inside leaves no side for the shadow.
    std::vector<maillon_couche> fermee = carre(false);
    fermee.push_back(seg{2550, 200, 2580, 200});
    const std::int32_t x0 = 600000; // truncated left edge
    const std::int32_t y0 = 2400000;

    const auto enregs = enregs_frontiere(image_de(fermee), fermee, cadre);
    ASSERT_EQ(enregs.size(), 4u + 36u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(egaux(enregs[i], {x0 + fermee[i].x1, y0 - fermee[i].y1, x0 + fermee[i].x2,
                                      y0 - fermee[i].y2, -1}))
            << i;
    const auto ombre = traits_ombre([&] {
        QImage i = image_de(fermee);
        remplit_exterieur(i);
        return i;
    }(), fermee, cadre);
    EXPECT_TRUE(std::equal(enregs.begin() + 4, enregs.end(), ombre.begin(), ombre.end(), egaux));

    const std::vector<maillon_couche> ouverte = carre(true);
    const auto enregs_ouverte = enregs_frontiere(image_de(ouverte), ouverte, cadre);
    EXPECT_EQ(enregs_ouverte.size(), ouverte.size());
}

TEST(apercu_couches, les_autres_couches_perdent_les_segments_de_longueur_nulle_et_hors_commune)
{
    QImage remplie = image_de(carre(false));
    remplit_exterieur(remplie);
    const cadre_apercu base{600000, 2400000, 2, 0, 0};
    struct Cas
    {
        const char *nom;
        maillon_couche segment;
        bool ecrit;
    };
    const Cas cas[] = {
        {"inside the commune", seg{50, 50, 70, 70}, true},
        {"crossing the border", seg{50, 50, 200, 200}, true},
        {"both ends outside", seg{200, 200, 300, 300}, false},
        {"one point in world metres", seg{60, 60, 60, 60}, false},
        {"one pixel, two points", seg{60, 60, 61, 60}, true},
    };
    for (const Cas &c : cas) {
        const auto enregs = enregs_autre_couche(remplie, std::span(&c.segment, 1), base);
        ASSERT_EQ(enregs.size(), c.ecrit ? 1u : 0u) << c.nom;
        if (c.ecrit) {
            EXPECT_TRUE(egaux(enregs[0], {600000 + c.segment.x1, 2400000 - c.segment.y1,
                                          600000 + c.segment.x2, 2400000 - c.segment.y2, -1}))
                << c.nom;
        }
    }
    // The clean picture has no fill: nothing is taken for outside then.
    const maillon_couche loin = seg{200, 200, 300, 300};
    EXPECT_EQ(enregs_autre_couche(image_de(carre(false)), std::span(&loin, 1), base).size(), 1u);
}

TEST(apercu_couches, la_sauvegarde_des_frontieres_ecrit_la_couche_puis_le_cadre)
{
    dossier_temporaire d;
    QDir().mkpath(d.chemin("2024"));
    const QString configur = d.ecrit("configur.ini", "[Commune]\r\ntitre=Commune\r\n");
    const QString annee = d.chemin("2024") + "/";
    const cadre_apercu c{600000.5, 2400001.5, 11, 1163, 790};
    const auto frontiere = carre(false);
    const QImage propre = image_apercu_propre(type_couche::frontieres, frontiere, {}, c);

    ASSERT_EQ(sauve_couche(annee, configur, "Commune", type_couche::frontieres, propre, frontiere, c),
              std::nullopt);

    const QByteArray octets = d.lit("2024/fron_ign.qnv");
    const auto attendus = enregs_frontiere(propre, frontiere, c);
    ASSERT_GT(attendus.size(), frontiere.size());
    ASSERT_EQ(octets.size(), qsizetype(attendus.size() * 18));
    for (qsizetype i = 0; i < octets.size(); i += 18) {
        EXPECT_EQ(quint8(octets[i + 16]), 0xFF) << i;
        EXPECT_EQ(quint8(octets[i + 17]), 0xFF) << i;
    }
    const fichier_ini ini(configur);
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_limite_x), "600000"); // halves to even
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_limite_y), "2400002");
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_divide), "11");
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_maxix), "581");
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_maxiy), "395");
    EXPECT_EQ(ini.lit(u"Commune", cles_ini::cle_titre), "Commune");
}

TEST(apercu_couches, une_couche_non_ecrite_laisse_le_cadre_et_la_frontiere_d_avant)
{
    dossier_temporaire d;
    const QByteArray avant = "[Commune]\r\nlimite_x=1\r\nlimite_y=2\r\ndivide=3\r\nmaxix=4\r\nmaxiy=5\r\n";
    const QString configur = d.ecrit("configur.ini", avant);
    // The year folder is a file: the layer cannot be written.
    d.ecrit("2024", "pas un dossier");
    const auto frontiere = carre(false);
    const QImage propre = image_apercu_propre(type_couche::frontieres, frontiere, {}, cadre);

    const auto erreur = sauve_couche(d.chemin("2024") + "/", configur, "Commune",
                                     type_couche::frontieres, propre, frontiere, cadre);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_TRUE(erreur->contains("fron_ign.qnv")) << erreur->toStdString();
    EXPECT_EQ(d.lit("configur.ini"), avant);

    // A roads save writes no frame key at all.
    QDir().mkpath(d.chemin("2025"));
    const std::vector<maillon_couche> routes{seg{10, 10, 30, 30}};
    ASSERT_EQ(sauve_couche(d.chemin("2025") + "/", configur, "Commune", type_couche::routes,
                           image_apercu_vierge(), routes, {600000, 2400000, 2, 0, 0}),
              std::nullopt);
    EXPECT_EQ(d.lit("2025/cart_ign.qnv").size(), 18);
    EXPECT_EQ(d.lit("configur.ini"), avant);
}

TEST(apercu_couches, l_image_propre_d_une_autre_couche_montre_la_frontiere_de_la_base)
{
    const cadre_apercu base{600000, 2400000, 2, 0, 0};
    const std::vector<enreg_segment_couche> frontiere_base{
        {600000 + 40, 2400000 - 40, 600000 + 80, 2400000 - 40, -1}};
    const std::vector<maillon_couche> routes{seg{40, 100, 80, 100}};
    const QImage image = image_apercu_propre(type_couche::routes, routes, frontiere_base, base);
    EXPECT_TRUE(pixel_de_couleur(image, 30, 20, noir));
    EXPECT_TRUE(pixel_de_couleur(image, 30, 50, noir));
    EXPECT_TRUE(pixel_de_couleur(image, 30, 30, blanc));
}

TEST(apercu_couches, chaque_decalage_elargit_la_marge_de_moitie)
{
    std::int32_t marge = 100;
    for (const std::int32_t attendue : {150, 225, 338, 507}) {
        marge = marge_decalee(marge);
        EXPECT_EQ(marge, attendue);
    }
}
