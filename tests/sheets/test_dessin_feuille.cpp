#include "base/palette_couleurs.h"
#include "core/u_cotyva.h"
#include "sheets/dessin_feuille.h"
#include "support/champ_packe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dessin_feuille;

namespace {

// A row of `debut`..`fin` km, `largeur` m wide, with `codes` over the first positions of its
// characteristic codes (the rest as on a new row).
enreg_section rang(float debut, float fin, float largeur, const char *codes = "")
{
    enreg_section r{};
    r.voie.affecte("A1");
    r.feuille.affecte("01");
    r.pk_debut = debut;
    r.pk_fin = fin;
    r.largeur = largeur;
    EXPECT_TRUE(r.ecrit_longueur_km(double(fin) - double(debut)));
    QByteArray etats(code_etats_nouvelle_section);
    const QByteArray debut_codes(codes);
    etats.replace(0, debut_codes.size(), debut_codes);
    r.code_etats.affecte(etats);
    return r;
}

class dessin_feuille_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
        u_cotyva::largeur_reference = 4.0f;
        u_cotyva::table_entreprises[0] = {QStringLiteral("ENTRE"), "07"};
        u_cotyva::nombre_entreprises = 1;
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    trace_feuille dessine(std::vector<enreg_section> &rangs)
    {
        commentaires.assign(rangs.size(), nouveau_commentaire(" "));
        return dessine_feuille(image, rangs, commentaires);
    }
    // Whether a pixel of the rectangle is dark (a text, smoothed, or a line).
    bool noir_dans(const QRect &zone) const
    {
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    }

    QImage image{largeur_dessin, hauteur_dessin, QImage::Format_RGB32};
    std::vector<enreg_commentaire> commentaires;
};

QRgb couleur(int index)
{
    return u_cotyva::palette_couleurs[std::size_t(index)].rgb();
}

} // namespace

TEST(dessin_feuille, classes_de_largeur_autour_de_la_reference)
{
    struct Cas { float largeur; int classe; };
    const Cas cas[] = {{6.0f, 1}, {7.5f, 1}, {5.7f, 2}, {5.5f, 2}, {5.49f, 3}, {5.0f, 3},
                       {4.5f, 4}, {4.0f, 5}, {4.49f, 5}, {3.9f, 6}, {0.0f, 6}};
    for (const Cas &c : cas)
        EXPECT_EQ(classe_largeur(c.largeur, 4.0f), c.classe) << c.largeur;
}

TEST(dessin_feuille, totaux_a_la_largeur_moyenne_des_rangs_voisins)
{
    const std::vector<enreg_section> rangs{rang(0.0f, 0.5f, 5.0f), rang(0.5f, 1.0f, 6.0f), rang(1.0f, 1.2f, 4.0f)};
    const totaux_feuille t = calcule_totaux(rangs);
    EXPECT_NEAR(t.longueur_km, 1.2, 1e-6);
    // 0.5 x 5.5 + 0.5 x 5 + 0.2 x 4 (the last row at its own width).
    EXPECT_NEAR(t.surface, 6.05, 1e-6);
    EXPECT_EQ(texte_totaux(t), QStringLiteral("1 200 m  (6 050 m2)"));
    EXPECT_EQ(calcule_totaux({}).longueur_km, 0.0);
}

TEST(dessin_feuille, rang_qui_tient_un_pk)
{
    const std::vector<enreg_section> rangs{rang(2.0f, 2.5f, 5.0f), rang(2.5f, 3.0f, 5.0f)};
    struct Cas { double pk; int rang; };
    const Cas cas[] = {{2.0, 1}, {2.3, 1}, {2.5, 1}, {2.6, 2}, {3.0, 2}, {9.0, 2}};
    for (const Cas &c : cas)
        EXPECT_EQ(rang_du_pk(rangs, c.pk), c.rang) << c.pk;
}

TEST_F(dessin_feuille_test, une_couleur_par_bande_et_gris_clair_sans_valeur)
{
    // Row 1: wearing course 1, surface 2, structure state 3, shoulders 1 / 2, drainage 3 / 4;
    // 6 m against 4 m is width class 1. Row 2 has no values.
    std::vector<enreg_section> rangs{rang(0.0f, 0.5f, 6.0f, "3120030012000034"), rang(0.5f, 1.0f, 6.0f, "3")};
    dessine(rangs);
    const auto &c = u_cotyva::couleurs_epaisseurs.couleurs;
    struct Sonde { const char *bande; int y; QRgb attendue; };
    const Sonde sondes[] = {
        {"largeur", 95, couleur(c[3][0])},
        {"roulement", 180, couleur(c[1][0])},
        {"etat surface", 335, couleur(c[2][1])},
        {"etat structure", 420, couleur(c[5][2])},
        {"accotement gauche", 510, couleur(c[8][0])},
        {"accotement droit", 535, couleur(c[8][1])},
        {"assainissement gauche", 620, couleur(c[14][2])},
        {"assainissement droit", 645, couleur(c[14][3])},
    };
    for (const Sonde &s : sondes) {
        EXPECT_EQ(image.pixel(100, s.y), s.attendue | 0xFF000000u) << s.bande;
        EXPECT_EQ(image.pixel(400, s.y), gris_sans_valeur) << s.bande;
    }
}

TEST_F(dessin_feuille_test, feuille_courte_a_deux_metres_par_pixel_et_largeur_plafonnee)
{
    // 0.2 km: at 2 m a pixel the sheet ends at x 100, far short of the 509 pixels. The 10 m
    // width draws as 8 m: 32 pixels each side of the strip's centre.
    std::vector<enreg_section> rangs{rang(3.0f, 3.1f, 10.0f, "31"), rang(3.1f, 3.2f, 10.0f, "31")};
    const trace_feuille t = dessine(rangs);
    EXPECT_DOUBLE_EQ(t.echelle, 0.002);
    const QRgb bleu = couleur(u_cotyva::couleurs_epaisseurs.couleurs[1][0]) | 0xFF000000u;
    EXPECT_EQ(image.pixel(90, 180), bleu);
    EXPECT_EQ(image.pixel(140, 180), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(90, 180 - 32), bleu);
    EXPECT_EQ(image.pixel(90, 180 - 33), qRgb(255, 255, 255));
    EXPECT_EQ(t.traits.back(), (trait_pk{3, 100}));
}

TEST_F(dessin_feuille_test, rangs_courts_sans_traits_ni_textes_sauf_au_kilometre)
{
    // 1.05 km over 509 pixels: about 2.06 m a pixel.
    std::vector<enreg_section> rangs{
        rang(0.5f, 0.51f, 5.0f),  // x 0: the sheet's first row, not on a kilometre
        rang(0.51f, 0.52f, 5.0f), // x 4
        rang(0.52f, 0.6f, 5.0f),  // x 9: still under 11 pixels from x 0
        rang(0.6f, 1.0f, 5.0f),   // x 48
        rang(1.0f, 1.005f, 5.0f, "3000000000000000      07"), // x 242: on a kilometre
        rang(1.005f, 1.5f, 5.0f, "3000000000000000      07"), // x 244, 2 pixels on: no tick
    };
    const trace_feuille t = dessine(rangs);
    const std::vector<trait_pk> attendus{{4, 48}, {5, 242}, {7, 484}};
    EXPECT_EQ(t.traits, attendus);
    // Row 6's firm would stand at its middle (x 360) at y 245; row 5's texts are there.
    EXPECT_FALSE(noir_dans(QRect(350, 210, 30, 70)));
    EXPECT_TRUE(noir_dans(QRect(236, 115, 16, 30)));  // its width
    EXPECT_TRUE(noir_dans(QRect(236, 215, 16, 60)));  // its firm
    // The kilometre stone over km 1.
    EXPECT_EQ(image.pixel(242, 6), qRgb(255, 0, 0));
    // No text at the sheet's start, which has no tick.
    EXPECT_FALSE(noir_dans(QRect(0, 0, 4, 40)));
}

TEST_F(dessin_feuille_test, largeur_arrondie_au_centimetre_quand_le_roulement_est_saisi)
{
    std::vector<enreg_section> rangs{rang(0.0f, 0.5f, 5.678f, "31"), rang(0.5f, 1.0f, 5.678f, "30")};
    dessine(rangs);
    EXPECT_FLOAT_EQ(valeur_de(rangs[0].largeur), 5.68f);
    EXPECT_FLOAT_EQ(valeur_de(rangs[1].largeur), 5.678f);
}

TEST_F(dessin_feuille_test, legende_boites_des_valeurs_dans_leurs_couleurs)
{
    u_cotyva::libelles_caracteristiques[1][0] = QStringLiteral("Enduit");
    u_cotyva::libelles_caracteristiques[8][1] = QStringLiteral("Bon");
    QImage legende(largeur_legende, hauteur_dessin, QImage::Format_RGB32);
    dessine_legende(legende);
    const auto &c = u_cotyva::couleurs_epaisseurs.couleurs;
    // Band 2 (y 205), value 1: box 5..25 x 155..165. Band 5 (y 530), value 2 on both sides.
    EXPECT_EQ(legende.pixel(15, 160), couleur(c[1][0]) | 0xFF000000u);
    EXPECT_EQ(legende.pixel(15, 160 + 11), qRgb(255, 255, 255)); // value 2 has no label
    EXPECT_EQ(legende.pixel(15, 530 - 61 + 22 + 5), couleur(c[8][1]) | 0xFF000000u);
    EXPECT_EQ(legende.pixel(15, 530 - 61 + 22 + 5 + 55), couleur(c[8][1]) | 0xFF000000u);
    // The grey title bar of band 1.
    EXPECT_EQ(legende.pixel(148, 120 - 60), qRgb(192, 192, 192));
}

// The band titles show whole: in a smaller size when the title bar is too short for them, and
// clear of the "Année" that stands on the last title bar.
TEST_F(dessin_feuille_test, legende_titres_entiers)
{
    u_cotyva::noms_caracteristiques[3] = QStringLiteral("LARGEUR CHAUSSEE PAR PROFIL");
    QImage legende(largeur_legende, hauteur_dessin, QImage::Format_RGB32);
    dessine_legende(legende);
    for (std::size_t b = 0; b < lignes_reference.size(); ++b) {
        const int haut = lignes_reference[b] - 66;
        // Ink of the title: the right end of its last letter, which must stand clear of what
        // closes the bar on its right.
        const int limite = b == 5 ? 119 : largeur_legende;
        int droite = -1;
        for (int x = 0; x < limite; ++x)
            for (int y = haut; y <= haut + 13; ++y)
                if (qGray(legende.pixel(x, y)) < 96)
                    droite = x;
        EXPECT_LT(droite, limite - 2) << "bande " << b + 1;
    }
}
