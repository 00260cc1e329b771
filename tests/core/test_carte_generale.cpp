#include "core/carte_generale.h"
#include "core/etat_palette.h"

#include "base/palette_couleurs.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

namespace {

const QRgb blanc = qRgb(255, 255, 255);
const QRgb noir = qRgb(0, 0, 0);
const QRgb vert = qRgb(166, 255, 166);
const QRgb rouge = qRgb(255, 0, 0);   // palette index 4
const QRgb argent = qRgb(192, 192, 192);

maillon_couche seg(int x1, int y1, int x2, int y2)
{
    return {x1, y1, x2, y2, -1};
}

// A closed square border, corners (a, a) and (b, b), one chain of four segments.
std::vector<maillon_couche> carre(int a, int b)
{
    return {seg(a, a, b, a), seg(b, a, b, b), seg(b, b, a, b), seg(a, b, a, a)};
}

maillon_section section(int x1, int y1, int x2, int y2, std::uint8_t couleur, std::uint8_t epaisseur)
{
    maillon_section s;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.indice_couleur = couleur;
    s.epaisseur_crayon = epaisseur;
    return s;
}

maillon_habillage texte(int X, int Y, const char *t, int angle = 0, int taille = 0, int couleur = 0)
{
    maillon_habillage h;
    h.X = X;
    h.Y = Y;
    h.angle = std::uint16_t(angle);
    h.taille = std::uint16_t(taille);
    h.couleur = std::uint8_t(couleur);
    h.texte.affecte(t);
    return h;
}

std::set<QRgb> couleurs(const QImage &image)
{
    std::set<QRgb> c;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *ligne = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            c.insert(ligne[x] | 0xFF000000u);
    }
    return c;
}

// Bounding box of the pixels of colour `c` within `zone`.
QRect encre(const QImage &image, QRgb c, const QRect &zone)
{
    QRect r;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.pixel(x, y) == c)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A base open at 1 metre per pixel, map-relative metres = pixels, frame origin at (0, 0);
// the helper object in place, configur.ini in a temporary folder.
class carte_generale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::chemin_application = dossier.chemin() + '/';
        u_cotyva::fonctions_procedures = &outils;
        u_cotyva::divide = 1;
        u_cotyva::maxix = 1280;
        u_cotyva::maxiy = 870;
        copie_palette();
    }
    void TearDown() override { u_cotyva::remet_a_zero(); }

    static QRgb pixel(int x, int y) { return u_cotyva::image_carto.pixel(x, y); }

    dossier_temporaire dossier;
    t_fonctions_procedures outils;
    boites_scriptees aucune_boite;
};

} // namespace

TEST_F(carte_generale, plan_dans_ses_couleurs)
{
    // 2 metres per pixel: the border runs along pixels 100 and 300.
    u_cotyva::divide = 2;
    u_cotyva::listes_couches_ign[type_couche::frontieres - 1] = carre(200, 600);
    u_cotyva::listes_couches_ign[type_couche::routes - 1] = {seg(300, 400, 500, 400), seg(20, 1000, 120, 1000)};
    u_cotyva::couches_plan_general[couche::routes_ign] = true;
    u_cotyva::liste_sections.noeuds = {section(300, 500, 500, 500, 4, 2)};

    dessine_carte_generale();

    const QImage &image = u_cotyva::image_carto;
    ASSERT_EQ(image.size(), QSize(1280, 870));
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    struct Cas { const char *ou; QPoint p; QRgb attendu; };
    const Cas cas[] = {
        {"cadre_haut_gauche", {0, 0}, noir},
        {"cadre_bas_droit", {1279, 869}, noir},
        {"cadre_bas_gauche", {0, 869}, noir},
        {"depart_remplissage", {1, 1}, vert},
        {"hors_de_maxix_aussi", {1278, 868}, vert},
        {"pres_du_cadre_dehors", {99, 200}, vert},
        {"bordure", {100, 200}, noir},
        {"coin_bordure", {300, 300}, noir},
        {"dedans", {101, 101}, blanc},
        {"dedans_pres_bordure", {299, 200}, blanc},
        {"route_ign_dedans", {200, 200}, argent},
        {"route_ign_dehors_recouverte", {30, 500}, vert},
        {"section", {200, 250}, rouge},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(QColor(image.pixel(c.p)), QColor(c.attendu)) << c.ou;
}

TEST_F(carte_generale, bordure_ouverte_ou_fermee)
{
    struct Cas
    {
        const char *nom;
        std::vector<maillon_couche> bordure;
        QRgb dedans;
    };
    const Cas cas[] = {
        {"fermee", carre(100, 300), blanc},
        // The fill leaks in through a gap of two pixels and fills the whole commune.
        {"breche", {seg(100, 100, 300, 100), seg(300, 100, 300, 300), seg(300, 300, 100, 300),
                    seg(100, 300, 100, 103)}, vert},
        // The last end touches the first start by a corner only: nothing gets in.
        {"extremites_en_diagonale", {seg(100, 100, 300, 100), seg(300, 100, 300, 300),
                                     seg(300, 300, 100, 300), seg(100, 300, 101, 101)}, blanc},
        // A lone segment that begins and ends on one pixel still plugs its pixel.
        {"segment_reduit_a_un_pixel", {seg(100, 100, 300, 100), seg(300, 100, 300, 300),
                                       seg(300, 300, 100, 300), seg(100, 300, 100, 201),
                                       seg(100, 199, 100, 100), seg(100, 200, 100, 200)}, blanc},
        // Sides listed apart and backwards, each its own polyline, meeting end to end.
        {"cotes_separes", {seg(100, 300, 100, 100), seg(300, 300, 100, 300), seg(300, 100, 300, 300),
                           seg(100, 100, 300, 100)}, blanc},
        // Steep and shallow diagonal sides: each line's pixels touch by their corners.
        {"diagonales", {seg(200, 100, 290, 230), seg(290, 230, 200, 250), seg(200, 250, 110, 230),
                        seg(110, 230, 200, 100)}, blanc},
    };
    for (const Cas &c : cas) {
        u_cotyva::listes_couches_ign[type_couche::frontieres - 1] = c.bordure;
        dessine_carte_generale();
        EXPECT_EQ(QColor(pixel(200, 200)), QColor(c.dedans)) << c.nom;
        EXPECT_EQ(QColor(pixel(50, 50)), QColor(vert)) << c.nom;
    }
}

// Every layer and every dressing layer holds something inside the commune; with all flags
// off only the border, the green outside and the sections show; each flag adds its colour
// and no other.
TEST_F(carte_generale, drapeaux_des_couches)
{
    dossier.ecrit("configur.ini",
                  "[habillage communes]\r\nfonte=Liberation Sans,20,0,0,0,0,16711680\r\n"
                  "[habillage lieux_dits]\r\nfonte=Liberation Sans,20,0,0,0,0,65280\r\n"
                  "[habillage voies]\r\nfonte=Liberation Sans,20,0,0,0,0,16711935\r\n"
                  "[habillage symboles]\r\nfonte=Liberation Sans,20,0,0,0,0,128\r\n");
    u_cotyva::limite_y = 1000; // dressing Y is world metres, north up
    auto &couches = u_cotyva::listes_couches_ign;
    couches[type_couche::frontieres - 1] = carre(50, 750);
    couches[type_couche::routes - 1] = {seg(100, 100, 600, 100)};
    couches[type_couche::hydrographie - 1] = {seg(100, 150, 600, 150)};
    couches[type_couche::libre - 1] = {seg(100, 200, 600, 200)};
    auto &textes = u_cotyva::listes_habillage;
    textes[type_habillage::communes - 1] = {texte(100, 1000 - 300, "Commune")};
    textes[type_habillage::lieux_dits - 1] = {texte(100, 1000 - 400, "Lieu")};
    textes[type_habillage::voies - 1] = {texte(100, 1000 - 500, "Voie")};
    textes[type_habillage::symboles - 1] = {texte(100, 1000 - 600, "S", 0, 0, 6)};
    u_cotyva::liste_sections.noeuds = {section(100, 700, 600, 700, 4, 2)};
    // A query recolours the working palette; symbols keep the colours of the opening.
    u_cotyva::palette_couleurs[6] = QColor(1, 2, 3);

    const std::set<QRgb> base{blanc, noir, vert, rouge};
    struct Cas { const char *nom; int drapeau; QRgb couleur; };
    const Cas cas[] = {
        {"aucune", -1, 0},
        {"routes_ign", couche::routes_ign, argent},
        {"hydro_ign", couche::hydro_ign, qRgb(0, 128, 128)},
        {"libre_ign", couche::libre_ign, qRgb(128, 128, 0)},
        {"textes_communes", couche::textes_communes, qRgb(0, 0, 255)},
        {"textes_lieux", couche::textes_lieux, qRgb(0, 255, 0)},
        {"textes_voies", couche::textes_voies, qRgb(255, 0, 255)},
        // The palette colour of the symbol (6, yellow), not the layer font's.
        {"symboles", couche::symboles, qRgb(255, 255, 0)},
    };
    for (const Cas &c : cas) {
        u_cotyva::couches_plan_general = {};
        std::set<QRgb> attendu = base;
        if (c.drapeau >= 0) {
            u_cotyva::couches_plan_general[c.drapeau] = true;
            attendu.insert(c.couleur);
        }
        dessine_carte_generale();
        EXPECT_EQ(couleurs(u_cotyva::image_carto), attendu) << c.nom;
    }
}

TEST_F(carte_generale, sections_en_couleurs_de_requete)
{
    // Pixel column x = 200 crosses every case; the image is painted blue first so that
    // the erase shows.
    const QRgb bleu = qRgb(0, 0, 255);
    const QRgb magenta = qRgb(255, 0, 255); // palette index 5
    u_cotyva::liste_sections.noeuds = {
        // Joined (start = previous end, same colour): one polyline at the last width, 6.
        section(100, 100, 200, 100, 4, 1), section(200, 100, 300, 100, 4, 6),
        // Not joined (one metre apart): the first keeps width 1.
        section(100, 200, 199, 200, 4, 1), section(201, 200, 300, 200, 4, 6),
        // Outside the query.
        section(100, 300, 300, 300, index_hors_requete, 6),
        // A works-label road is not erased; an ordinary one is.
        section(100, 400, 300, 400, 5, 3),
        section(100, 500, 300, 500, 5, 2),
    };
    auto colonne = [](int x, int y0, int y1) {
        std::set<QRgb> c;
        for (int y = y0; y <= y1; ++y)
            c.insert(u_cotyva::image_carto.pixel(x, y));
        return c;
    };

    struct Cas { const char *nom; bool trait_fin; bool filtre; bool hors_requete_large; bool trait_fin_apres; };
    const Cas cas[] = {
        {"sans_trait_fin", false, true, true, false},
        {"trait_fin", true, true, false, true},
        {"trait_fin_sans_filtre_efface", true, false, true, false},
    };
    for (const Cas &c : cas) {
        prepare_image_carto();
        u_cotyva::image_carto.fill(bleu);
        u_cotyva::trait_fin = c.trait_fin;
        dessine_requetes_carte_generale(c.filtre);
        EXPECT_EQ(u_cotyva::trait_fin, c.trait_fin_apres) << c.nom;

        EXPECT_EQ(QColor(pixel(150, 102)), QColor(rouge)) << c.nom;
        EXPECT_EQ(QColor(pixel(150, 201)), QColor(blanc)) << c.nom;
        EXPECT_EQ(QColor(pixel(250, 202)), QColor(rouge)) << c.nom;
        EXPECT_EQ(QColor(pixel(200, 300)), QColor(argent)) << c.nom;
        EXPECT_EQ(QColor(pixel(200, 301)), QColor(c.hors_requete_large ? argent : blanc)) << c.nom;
        EXPECT_EQ(colonne(200, 390, 410), (std::set<QRgb>{bleu, magenta})) << c.nom;
        EXPECT_EQ(colonne(200, 490, 510), (std::set<QRgb>{bleu, magenta, blanc})) << c.nom;
    }
}

TEST_F(carte_generale, textes_place_et_fontes)
{
    u_cotyva::divide = 2;
    u_cotyva::limite_x = 600000;
    u_cotyva::limite_y = 2400000;
    u_cotyva::couches_plan_general[couche::textes_voies] = true;
    const int X = 600000 + 400, Y = 2400000 - 300; // pixel (200, 150)
    auto &voies = u_cotyva::listes_habillage[type_habillage::voies - 1];

    voies = {texte(X, Y, "MMMM")};
    dessine_carte_generale();
    const QRect droit = encre(u_cotyva::image_carto, noir, QRect(100, 50, 300, 300));
    EXPECT_GE(droit.left(), 200);
    EXPECT_LE(droit.left(), 203);
    EXPECT_GE(droit.top(), 150);
    EXPECT_LE(droit.top(), 155);
    EXPECT_GT(droit.width(), droit.height());

    // Turned a quarter anticlockwise about its corner: it rises from there.
    voies = {texte(X, Y, "MMMM", 900)};
    dessine_carte_generale();
    const QRect tourne = encre(u_cotyva::image_carto, noir, QRect(100, 50, 300, 300));
    EXPECT_LE(tourne.bottom(), 150);
    EXPECT_GE(tourne.left(), 200);
    EXPECT_GT(tourne.height(), tourne.width());

    // One oriented font per change of angle or size, none for a hidden layer.
    voies = {texte(X, Y, "a", 0, 10), texte(X, Y, "b", 0, 10), texte(X, Y, "c", 900, 10),
             texte(X, Y, "d", 900, 10), texte(X, Y, "e", 900, 12), texte(X, Y, "f", 0, 12),
             texte(X, Y, "g", 0, 12)};
    EXPECT_EQ(ecrit_textes(1, 4), 4);
    u_cotyva::couches_plan_general[couche::textes_voies] = false;
    EXPECT_EQ(ecrit_textes(1, 4), 0);
}

// Dressing positions at the ends of the 32-bit range: no overflow, nothing drawn from afar,
// a difference that wraps lands where the loader would put a layer end of that position.
TEST_F(carte_generale, textes_aux_coordonnees_extremes)
{
    constexpr std::int32_t mini = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t maxi = std::numeric_limits<std::int32_t>::max();
    u_cotyva::couches_plan_general[couche::textes_voies] = true;
    auto &voies = u_cotyva::listes_habillage[type_habillage::voies - 1];
    // gauche: the first column of ink, -1 for none.
    struct Cas { const char *nom; std::int32_t limite_x, limite_y, X, Y; int gauche; };
    const Cas cas[] = {
        {"X et Y maximaux", 0, 0, maxi, maxi, -1},
        {"X et Y minimaux", 0, 0, mini, mini, -1},
        // maxi - mini wraps to -1, mini - maxi to 1: the picture's corner.
        {"cadre minimal, objet maximal", mini, maxi, maxi, mini, 2},
        {"difference enveloppee", maxi - 99, mini + 99, mini + 100, maxi - 149, 200}, // pixel (200, 150)
    };
    for (const Cas &c : cas) {
        u_cotyva::limite_x = c.limite_x;
        u_cotyva::limite_y = c.limite_y;
        voies = {texte(c.X, c.Y, "MMMM"), texte(c.X, c.Y, "MMMM", 900)};
        dessine_carte_generale();
        EXPECT_EQ(ecrit_textes(3, 3), 2) << c.nom;
        const QRect encre_noire = encre(u_cotyva::image_carto, noir, QRect(2, 2, 1270, 860));
        EXPECT_EQ(encre_noire.isNull(), c.gauche < 0) << c.nom;
        if (c.gauche >= 0) {
            EXPECT_GE(encre_noire.left(), c.gauche) << c.nom;
            EXPECT_LE(encre_noire.left(), c.gauche + 3) << c.nom;
        }
    }
}

TEST_F(carte_generale, base_fabriquee_chargee)
{
    base_fabriquee base;
    u_cotyva::chemin_application = base.chemin() + '/';
    u_cotyva::limite_x = base.bilan().limite_x;
    u_cotyva::limite_y = base.bilan().limite_y;
    u_cotyva::divide = base.bilan().divide;
    ASSERT_FALSE(lit_couches_ign(base.dossier_annee(), u_cotyva::limite_x, u_cotyva::limite_y,
                                 u_cotyva::listes_couches_ign));
    ASSERT_EQ(lit_sections_feuilles(base.dossier_annee(), u_cotyva::limite_x, u_cotyva::limite_y,
                                    u_cotyva::liste_sections, u_cotyva::liste_feuilles).etat,
              resultat_chargement::issue::charge);
    ASSERT_FALSE(lit_habillages(base.dossier_annee(), 1, 4, u_cotyva::listes_habillage));
    u_cotyva::couches_plan_general = {true, true, true, true, true, true, true};

    dessine_carte_generale();

    const QImage &image = u_cotyva::image_carto;
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(vert));
    // The communes' borders close: most of the map inside them stays uncovered.
    qint64 blancs = 0;
    for (int y = 0; y < base.bilan().maxiy; ++y)
        for (int x = 0; x < base.bilan().maxix; ++x)
            blancs += image.pixel(x, y) == blanc;
    EXPECT_GT(blancs, qint64(base.bilan().maxix) * base.bilan().maxiy / 4);
    EXPECT_TRUE(couleurs(image).contains(argent)); // sections outside any query
}
