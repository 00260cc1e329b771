#include "core/carte_zoom.h"

#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/trace_couches.h"
#include "core/u_cotyva.h"
#include "couches_fabrique.h"
#include "support/base_fabriquee.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

std::string s(const QString &texte) { return texte.toStdString(); }

vue_zoom vue(double zoom, std::int32_t divide, std::int32_t cx, std::int32_t cy, std::int32_t largeur,
             std::int32_t hauteur)
{
    vue_zoom v;
    v.zoom = zoom;
    v.divide = divide;
    v.centre_x = cx;
    v.centre_y = cy;
    v.largeur = largeur;
    v.hauteur = hauteur;
    return v;
}

maillon_section section(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint8_t couleur, std::int32_t index)
{
    maillon_section n;
    n.x1 = x1;
    n.y1 = y1;
    n.x2 = x2;
    n.y2 = y2;
    n.indice_couleur = couleur;
    n.index_enregistrement = index;
    return n;
}

// The whole redraw of a view, every layer shown, the sections in the starting palette.
QImage dessin_complet(const vue_zoom &v, const t_listes_couches_ign &couches,
                      const t_liste_sections &sections, const std::vector<std::uint32_t> &visibles)
{
    static const palette couleurs = palette_initiale();
    QImage image(v.largeur, v.hauteur, QImage::Format_RGB32);
    contenu_zoom contenu;
    contenu.couches = &couches;
    contenu.sections = sections.noeuds;
    contenu.visibles = visibles;
    contenu.drapeaux = {true, true, true, true, true, true, true};
    contenu.couleurs = &couleurs;
    dessine_carte_zoom(image, v, contenu);
    return image;
}

} // namespace

// ---- view arithmetic -----------------------------------------------------------------------

TEST(carte_zoom, titre_en_metres_entiers_groupes)
{
    struct Cas { const char *nom; vue_zoom v; const char *attendu; };
    const Cas cas[] = {
        {"3 m par pixel", vue(10.0 / 3.0, 10, 0, 0, 1280, 870), "Zoom : 3 840 m x 2 610 m"},
        {"demis arrondis loin de zero", vue(2.0, 1, 0, 0, 5, 1001), "Zoom : 3 m x 501 m"},
        {"base entiere", vue(0.1, 25, 0, 0, 1280, 870), "Zoom : 320 000 m x 217 500 m"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(s(c.v.titre_echelle()), c.attendu) << c.nom;
}

TEST(carte_zoom, position_ecran_et_clic)
{
    // 3 m a pixel, centre (60, 55) in a 600 x 450 image: point (0, 0) of the map is at
    // round(-200 + 300), round(-183.33 + 225).
    const vue_zoom v = vue(10.0 / 3.0, 10, 60, 55, 600, 450);
    EXPECT_EQ(v.decalage_x(), 100);
    EXPECT_EQ(v.decalage_y(), 42);
    EXPECT_DOUBLE_EQ(v.facteur_trait(), 6.0);
    // Truncated, then offset: 1100 m / 3 = 366.67 -> 366.
    EXPECT_EQ(v.transformation()(1100, 550), QPoint(466, 225));
    EXPECT_EQ(v.transformation()(-1100, -550), QPoint(100 - 366, 42 - 183));
    // Back: (200 - 300 + 466) × 3 = 1098 m, general-map pixel 109; world X 601098.
    EXPECT_EQ(v.pixel_plan_general(QPoint(466, 225)), QPoint(109, 55));
    EXPECT_EQ(v.position_monde(QPoint(466, 225), 600000, 2400000), QPoint(601098, 2399450));
}

TEST(carte_zoom, epaisseurs_et_passes)
{
    // f = max(divide / zoom / 0.5, 0.7); width = round(4 / f × 2 × w × p), 1 shown as 2.
    struct Cas { const char *nom; double zoom; int divide; int w; int p; int attendu; };
    const Cas cas[] = {
        {"divide 10 zoom 1: f 20, 0.8 -> 1 -> 2", 1.0, 10, 2, 1, 2},
        {"contour a f 20: 1.6", 1.0, 10, 2, 2, 2},
        {"3 m par pixel, f 6: 2.67", 10.0 / 3.0, 10, 2, 1, 3},
        {"3 m par pixel, contour: 5.33", 10.0 / 3.0, 10, 2, 2, 5},
        {"demi pair: f 3.2, 2.5 -> 2", 6.25, 10, 1, 1, 2},
        {"trop fin: f 40, 0.4 -> 0", 0.5, 10, 2, 1, 0},
        {"f plancher 0.7", 1000.0, 10, 1, 1, 11},
    };
    for (const Cas &c : cas) {
        const double f = vue(c.zoom, c.divide, 0, 0, 1, 1).facteur_trait();
        EXPECT_EQ(epaisseur_trait_section(f, c.w, c.p), c.attendu) << c.nom;
    }

    struct Passes { double zoom; int divide; int attendu; };
    const Passes passes[] = {{1.0, 10, 1},          // zoom not above 1
                             {10.0 / 3.0, 10, 2},   // round(8 / 6) = 1
                             {1.5, 100, 1},         // f 133: round(0.06) = 0
                             {1.25, 1, 2}};
    for (const Passes &p : passes)
        EXPECT_EQ(nombre_passes_sections(p.zoom, vue(p.zoom, p.divide, 0, 0, 1, 1).facteur_trait()),
                  p.attendu)
            << p.zoom << " " << p.divide;
}

// ---- visible sections and the grids ------------------------------------------------------

TEST(carte_zoom, sections_visibles_par_leurs_extremites)
{
    // 600 x 450 image, 1 m a pixel, map (0, 0) at the top-left corner: visible when an end's
    // pixel lies in [-100, 700) x [-100, 550).
    t_liste_sections liste;
    liste.noeuds = {
        section(-50, -50, -5000, -5000, 13, 0),  // start in the margin
        section(-5000, 0, 699, 0, 13, 1),        // end on the last pixel of the margin
        section(-5000, 0, 700, 0, 13, 2),        // end just beyond
        section(-5000, -5000, 5000, 5000, 13, 3), // crosses the image, both ends far: not visible
        section(300, 200, 300, 200, 13, 4),
    };
    const vue_zoom v = vue(1.0, 1, 300, 225, 600, 450);
    for (const bool indexee : {false, true}) {
        if (indexee)
            liste.indexe();
        EXPECT_EQ(sections_visibles(liste, v), (std::vector<std::uint32_t>{0, 1, 4})) << indexee;
    }
}

// The grids only choose what to walk: through them, the visible list and every pixel of a
// redraw are those of a walk over the whole lists, in every kind of view.
TEST(carte_zoom, grilles_comme_parcours_complets)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    t_listes_couches_ign couches;
    t_liste_sections sections;
    t_liste_feuilles feuilles;
    ASSERT_FALSE(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, couches));
    ASSERT_EQ(lit_sections_feuilles(b.dossier_annee, b.limite_x, b.limite_y, sections, feuilles).etat,
              resultat_chargement::issue::charge);
    ASSERT_TRUE(sections.grille().construite_pour(sections.noeuds));
    for (std::size_t k = 0; k < couches.size(); ++k)
        ASSERT_NE(couches.grille(k), nullptr) << k;

    // Copies hold the same nodes elsewhere: their grids are not theirs, so they are walked whole.
    const t_listes_couches_ign couches_sans_grille = couches;
    const t_liste_sections sections_sans_grille = sections;
    ASSERT_FALSE(sections_sans_grille.grille().construite_pour(sections_sans_grille.noeuds));
    ASSERT_EQ(couches_sans_grille.grille(type_couche::routes - 1), nullptr);


    const std::int32_t d = b.divide;
    struct Cas { const char *nom; vue_zoom v; };
    std::vector<Cas> cas = {
        {"base entiere", vue(std::min(640.0 / b.maxix, 480.0 / b.maxiy), d, b.maxix / 2, b.maxiy / 2, 640, 480)},
        {"hors de la base", vue(d / 3.0, d, -5000, -5000, 640, 480)},
        {"coin de la base", vue(d / 3.0, d, 0, 0, 640, 480)},
        {"zoom maximal", vue(26.0, d, b.maxix / 3, b.maxiy / 2, 320, 240)},
    };
    for (const std::size_t k : {std::size_t(0), sections.noeuds.size() / 3, sections.noeuds.size() - 1}) {
        const maillon_section &n = sections.noeuds[k];
        cas.push_back({"sur une section", vue(d / 3.0, d, n.x1 / d, n.y1 / d, 640, 480)});
        cas.push_back({"sur une section, loin", vue(d / 24.0, d, n.x2 / d, n.y2 / d, 640, 480)});
    }
    bool un_dessin_non_vide = false;
    for (const Cas &c : cas) {
        const std::vector<std::uint32_t> par_grille = sections_visibles(sections, c.v);
        const std::vector<std::uint32_t> par_parcours = sections_visibles(sections_sans_grille, c.v);
        EXPECT_EQ(par_grille, par_parcours) << c.nom;
        const QImage a = dessin_complet(c.v, couches, sections, par_grille);
        const QImage z = dessin_complet(c.v, couches_sans_grille, sections_sans_grille, par_parcours);
        EXPECT_TRUE(a == z) << c.nom;
        QImage blanche(a.size(), a.format());
        blanche.fill(Qt::white);
        un_dessin_non_vide = un_dessin_non_vide || a != blanche;
    }
    EXPECT_TRUE(un_dessin_non_vide);
}

// Each layer in its colour and style, its segments joined by trace_couches' rule with the
// zoom's transform: the pixels trace_couches draws over the whole layer, in a view of the
// whole base too, where most segments are shorter than a pixel. The zoom leaves out the
// segments that begin and end on one pixel; QPainter then no longer drops, as it does after
// such a segment, the last pixel of the line before it: a few pixels more, none lost.
TEST(carte_zoom, couches_comme_trace_couches)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    t_listes_couches_ign couches;
    ASSERT_FALSE(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, couches));

    struct Couche { int type; QColor couleur; Qt::PenStyle style; };
    const Couche attendues[] = {
        {type_couche::frontieres, QColor(0, 128, 0), Qt::DotLine},
        {type_couche::routes, QColor(128, 128, 128), Qt::SolidLine},
        {type_couche::hydrographie, QColor(0, 128, 128), Qt::SolidLine},
        {type_couche::libre, QColor(128, 128, 0), Qt::SolidLine},
    };
    const double zoom_base = std::min(640.0 / b.maxix, 480.0 / b.maxiy);
    const vue_zoom vues[] = {
        vue(zoom_base, b.divide, b.maxix / 2, b.maxiy / 2, 640, 480),
        vue(b.divide / 3.0, b.divide, b.maxix / 2, b.maxiy / 2, 640, 480),
        vue(b.divide / 3.0, b.divide, 0, b.maxiy / 2, 640, 480), // on the western border
    };
    const drapeaux_couches toutes{true, true, true, true, true, true, true};
    for (const vue_zoom &v : vues) {
        for (const Couche &c : attendues) {
            const std::size_t k = std::size_t(c.type - 1);
            t_listes_couches_ign seule;
            seule[k] = couches[k];
            seule.indexe();
            QImage zoom(v.largeur, v.hauteur, QImage::Format_RGB32);
            zoom.fill(Qt::white);
            QImage attendu = zoom;
            {
                QPainter peintre(&zoom);
                dessine_couches_zoom(peintre, v, seule, toutes);
            }
            {
                QPainter peintre(&attendu);
                peintre.setPen(QPen(c.couleur, 1, c.style));
                trace_couches::options_trace options = trace_couches::options_couche(c.type);
                options.points_max = points_max_zoom;
                trace_couches::dessine_couche(peintre, std::span<const maillon_couche>(seule[k]),
                                              v.transformation(), options);
            }
            int perdus = 0, ajoutes = 0, dessines = 0;
            for (int y = 0; y < v.hauteur; ++y)
                for (int x = 0; x < v.largeur; ++x) {
                    const QRgb a = attendu.pixel(x, y), z = zoom.pixel(x, y);
                    dessines += a != qRgb(255, 255, 255);
                    perdus += a != qRgb(255, 255, 255) && z != a;
                    ajoutes += a == qRgb(255, 255, 255) && z != a;
                }
            EXPECT_EQ(perdus, 0) << c.type << " zoom " << v.zoom;
            EXPECT_LE(ajoutes * 100, dessines) << c.type << " zoom " << v.zoom;
            if (c.type == type_couche::routes) {
                EXPECT_GT(dessines, 100) << " zoom " << v.zoom;
            }
        }
    }
}

// ---- long segments -------------------------------------------------------------------------

namespace {

// The map-relative segments of `enregistrements`, as the loader converts them.
std::vector<maillon_couche> relatifs(const std::vector<enreg_segment_couche> &enregistrements,
                                     const bilan_fabrique &b)
{
    std::vector<maillon_couche> segments;
    for (const enreg_segment_couche &s : enregistrements)
        segments.push_back({s.X1 - b.limite_x, b.limite_y - s.Y1, s.X2 - b.limite_x, b.limite_y - s.Y2, -1});
    return segments;
}

// A layer of every length: the small base's roads, segments crossing its whole frame, the
// same crossing a band 20 m high, chords of every length, and the same again with their ends
// swapped.
std::vector<maillon_couche> couche_melangee(const bilan_fabrique &b, const std::vector<maillon_couche> &routes)
{
    std::vector<maillon_couche> c = routes;
    alea_fabrique alea(3);
    const std::int32_t largeur = b.maxix * b.divide, hauteur = b.maxiy * b.divide;
    for (const auto &t : {segments_traversants(b.limite_x, b.limite_y, largeur, hauteur, 1500, alea),
                          segments_traversants(b.limite_x, b.limite_y - hauteur / 2, largeur, 20, 1500, alea)})
        for (const maillon_couche &s : relatifs(t, b))
            c.push_back(s);
    for (int k = 0; k < 1500; ++k) {
        const std::int32_t x = alea.entre(0, largeur), y = alea.entre(0, hauteur);
        const std::int32_t l = alea.entre(0, 1 << alea.entre(0, 15));
        c.push_back({x, y, x + alea.entre(-l, l), y + alea.entre(-l, l), -1});
    }
    for (std::size_t k = routes.size(); k < routes.size() + 1000; ++k)
        c.push_back({c[k].x2, c[k].y2, c[k].x1, c[k].y1, -1});
    return c;
}

// Whether the segment meets the rectangle (clipped as Liang and Barsky do).
bool coupe_rectangle(const maillon_couche &s, double x_min, double y_min, double x_max, double y_max)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {s.x1 - x_min, x_max - s.x1, s.y1 - y_min, y_max - s.y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    return t0 <= t1;
}

// L1 distance from (qx, qy) to the segment: the smallest at an end or where the segment
// crosses the point's row or column.
double distance_l1(const maillon_couche &s, double qx, double qy)
{
    const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1;
    std::vector<double> t = {0.0, 1.0};
    if (dx != 0.0)
        t.push_back((qx - s.x1) / dx);
    if (dy != 0.0)
        t.push_back((qy - s.y1) / dy);
    double meilleure = std::numeric_limits<double>::max();
    for (const double u : t)
        if (u >= 0.0 && u <= 1.0)
            meilleure = std::min(meilleure, std::fabs(s.x1 + dx * u - qx) + std::fabs(s.y1 + dy * u - qy));
    return meilleure;
}

} // namespace

// Through the grid, long segments are found wherever they pass, as short ones are: every
// segment that crosses a rectangle, every segment within reach of a point, the same visible
// sections, the same nearest section and the same pixels as a walk over every node.
TEST(carte_zoom, grilles_segments_longs_memes_reponses)
{
    u_cotyva::remet_a_zero();
    base_fabriquee base;
    const bilan_fabrique &b = base.bilan();
    t_listes_couches_ign couches;
    ASSERT_FALSE(lit_couches_ign(b.dossier_annee, b.limite_x, b.limite_y, couches));
    const std::vector<maillon_couche> segments = couche_melangee(b, couches[type_couche::routes - 1]);
    grille_segments grille;
    grille.construit(segments, 8.0);

    alea_fabrique alea(11);
    const std::int32_t largeur = b.maxix * b.divide, hauteur = b.maxiy * b.divide;
    for (int essai = 0; essai < 300; ++essai) {
        const double cote = std::ldexp(1.0, alea.entre(0, 17));
        const double x = alea.entre(-largeur / 4, largeur * 5 / 4) - cote / 2;
        const double y = alea.entre(-hauteur / 4, hauteur * 5 / 4) - cote / 2;
        std::set<std::uint32_t> vus;
        grille.parcourt_rectangle(x, y, x + cote, y + cote, [&](std::uint32_t k) { vus.insert(k); });
        double portee = cote;
        std::set<std::uint32_t> proches;
        grille.parcourt(x, y, [&] { return portee; }, [&](std::uint32_t k) { proches.insert(k); });
        for (std::uint32_t k = 0; k < segments.size(); ++k) {
            if (coupe_rectangle(segments[k], x, y, x + cote, y + cote)) {
                ASSERT_TRUE(vus.count(k)) << "rectangle " << essai << " segment " << k;
            }
            if (distance_l1(segments[k], x, y) <= portee) {
                ASSERT_TRUE(proches.count(k)) << "point " << essai << " segment " << k;
            }
        }
    }

    // The same layer as sections: visible lists, nearest sections and pixels.
    t_liste_sections sections;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const maillon_couche &s = segments[k];
        sections.noeuds.push_back(section(s.x1, s.y1, s.x2, s.y2, std::uint8_t(k % 14), std::int32_t(k)));
    }
    sections.indexe();
    const t_liste_sections sections_sans_grille = sections;
    t_listes_couches_ign melangees;
    melangees[type_couche::routes - 1] = segments;
    melangees.indexe();
    const t_listes_couches_ign melangees_sans_grille = melangees;

    auto dessin = [](const vue_zoom &v, const t_listes_couches_ign &c, const t_liste_sections &l) {
        const std::vector<std::uint32_t> visibles = sections_visibles(l, v);
        return std::pair(visibles, dessin_complet(v, c, l, visibles));
    };
    const std::int32_t d = b.divide;
    for (const vue_zoom &v : {vue(std::min(640.0 / b.maxix, 480.0 / b.maxiy), d, b.maxix / 2, b.maxiy / 2, 640, 480),
                              vue(d / 3.0, d, b.maxix / 2, b.maxiy / 2, 640, 480),
                              vue(26.0, d, b.maxix / 3, b.maxiy / 2, 320, 240),
                              vue(d / 3.0, d, -500, b.maxiy / 2, 640, 480)}) {
        const auto [visibles, image] = dessin(v, melangees, sections);
        const auto [visibles_tous, image_tous] = dessin(v, melangees_sans_grille, sections_sans_grille);
        EXPECT_EQ(visibles, visibles_tous) << v.zoom << " " << v.centre_x;
        EXPECT_TRUE(image == image_tous) << v.zoom << " " << v.centre_x;
    }

    t_fonctions_procedures outils;
    std::vector<QPoint> points;
    for (int essai = 0; essai < 60; ++essai)
        points.emplace_back(alea.entre(-50, b.maxix + 50), alea.entre(-50, b.maxiy + 50));
    auto plus_proches = [&] {
        std::vector<std::int32_t> index;
        for (const QPoint &p : points)
            index.push_back(outils.voie_la_plus_proche(p.x(), p.y(), nullptr, -1, d).index_enregistrement);
        return index;
    };
    u_cotyva::liste_sections.noeuds = sections.noeuds;
    u_cotyva::liste_sections.indexe();
    const std::vector<std::int32_t> par_grille = plus_proches();
    u_cotyva::liste_sections.oublie_index();
    EXPECT_EQ(par_grille, plus_proches());
    u_cotyva::remet_a_zero();
}

// A layer whose every segment crosses the whole frame, or a thin band of it, keeps an index
// of a few entries and cells a segment (it once took one cell a segment along each one's
// length, over a grid whose cell count grows with the segments: gigabytes).
TEST(carte_zoom, grille_bornee_par_le_nombre_de_segments)
{
    bilan_fabrique b;
    b.limite_x = 600000;
    b.limite_y = 2400000;
    const std::int32_t largeur = 30000, hauteur = 20000;
    constexpr qint64 nombre = 40000;
    alea_fabrique alea(5);
    for (const std::int32_t h : {hauteur, 20}) {
        const std::vector<maillon_couche> segments =
            relatifs(segments_traversants(b.limite_x, b.limite_y, largeur, h, nombre, alea), b);
        for (const double par_cellule : {1.0, 8.0}) {
            grille_segments grille;
            grille.construit(segments, par_cellule);
            EXPECT_LE(grille.entrees(), std::size_t(4 * grille_segments::morceaux_max * nombre)) << h;
            EXPECT_LE(grille.cellules(), std::size_t(6 * nombre / par_cellule + 1000)) << h;
        }
    }
}

// A long list is sorted into the cells in parts side by side: a cell still holds every node
// that lies in it, in list order, whichever part each came from.
TEST(carte_zoom, grille_en_parties_garde_l_ordre_de_la_liste)
{
    constexpr std::size_t nombre = 300000; // several parts
    constexpr std::int32_t pas = 5000;
    std::vector<maillon_couche> points(nombre);
    for (std::size_t k = 0; k < nombre; ++k) {
        // Every third node on one of 49 spots, the others scattered between them.
        const auto spot = std::int32_t(k % 49);
        if (k % 3 == 0)
            points[k] = {spot % 7 * pas, spot / 7 * pas, spot % 7 * pas, spot / 7 * pas, 0};
        else
            points[k] = {std::int32_t(k * 7919 % 30000) + 1, std::int32_t(k * 104729 % 30000) + 1,
                         std::int32_t(k * 7919 % 30000) + 2, std::int32_t(k * 104729 % 30000) + 2, 0};
    }
    grille_segments grille;
    grille.construit(points, segments_par_cellule_couche);
    for (std::int32_t spot = 0; spot < 49; ++spot) {
        const double x = spot % 7 * pas, y = spot / 7 * pas;
        std::vector<std::uint32_t> vus;
        grille.parcourt_rectangle(x, y, x, y, [&](std::uint32_t k) { vus.push_back(k); });
        EXPECT_TRUE(std::is_sorted(vus.begin(), vus.end())) << spot;
        std::vector<std::uint32_t> sur_le_point;
        for (const std::uint32_t k : vus)
            if (points[k].x1 == x && points[k].y1 == y)
                sur_le_point.push_back(k);
        std::vector<std::uint32_t> attendus;
        for (std::size_t k = std::size_t(spot); k < nombre; k += 49)
            if (k % 3 == 0)
                attendus.push_back(std::uint32_t(k));
        EXPECT_EQ(sur_le_point, attendus) << spot;
    }
}

// ---- pixels of a redraw ------------------------------------------------------------------

TEST(carte_zoom, dessin_aux_endroits_connus)
{
    // 3 m a pixel, 600 x 450, map (0, 0) at pixel (100, 42); f = 6, two passes: sections
    // are outlined in black at width 5 and drawn in their colour at width 3.
    const vue_zoom v = vue(10.0 / 3.0, 10, 60, 55, 600, 450);
    t_liste_sections sections;
    sections.noeuds = {
        section(0, 300, 600, 300, 4, 0),   // red: pixels (100..300, 142)
        section(600, 300, 900, 300, 2, 1), // continues the line in green: (300..400, 142)
        section(0, 600, 900, 600, 13, 2),  // silver: y pixel 242
    };
    t_listes_couches_ign couches;
    couches[type_couche::frontieres - 1] = {{0, 900, 900, 900, -1}}; // y pixel 342
    couches[type_couche::routes - 1] = {{0, 1050, 900, 1050, -1}};   // y pixel 392
    couches[type_couche::hydrographie - 1] = {{0, 1140, 900, 1140, -1}}; // 422
    const palette couleurs = palette_initiale();
    const std::vector<std::uint32_t> visibles = sections_visibles(sections, v);

    auto dessin = [&](bool routes, bool hydro) {
        QImage image(600, 450, QImage::Format_RGB32);
        contenu_zoom contenu;
        contenu.couches = &couches;
        contenu.sections = sections.noeuds;
        contenu.visibles = visibles;
        contenu.drapeaux[couche::routes_ign] = routes;
        contenu.drapeaux[couche::hydro_ign] = hydro;
        contenu.couleurs = &couleurs;
        dessine_carte_zoom(image, v, contenu);
        return image;
    };
    const QImage image = dessin(true, false);
    struct Pixel { const char *nom; QPoint p; QColor attendue; };
    const Pixel pixels[] = {
        {"section rouge", {200, 142}, couleurs[4]},
        {"suite dans sa propre couleur", {350, 142}, couleurs[2]},
        {"contour noir au-dessus", {200, 140}, Qt::black},
        {"contour noir au-dessous", {350, 144}, Qt::black},
        {"hors du contour", {200, 146}, Qt::white},
        {"section grise", {200, 242}, couleurs[13]},
        {"route IGN grise", {200, 392}, QColor(128, 128, 128)},
        {"hydrographie masquee", {200, 422}, Qt::white},
        {"loin de tout", {550, 10}, Qt::white},
    };
    for (const Pixel &p : pixels)
        EXPECT_EQ(QColor(image.pixel(p.p)), p.attendue) << p.nom;

    // The border is always drawn, green and dotted: some pixels of its line, not all.
    int verts = 0;
    for (int x = 110; x < 390; ++x)
        verts += QColor(image.pixel(x, 342)) == QColor(0, 128, 0);
    EXPECT_GT(verts, 20);
    EXPECT_LT(verts, 280);

    const QImage autre = dessin(false, true);
    EXPECT_EQ(QColor(autre.pixel(200, 392)), QColor(Qt::white));
    EXPECT_EQ(QColor(autre.pixel(200, 422)), QColor(0, 128, 128));
}

TEST(carte_zoom, trait_fin_amincit_les_sections_hors_requete)
{
    // 1 m a pixel at divide 10 (zoom 10): f = 2, two passes; a silver section of width 6 is
    // drawn at round(4 / 2 × 2 × 6) = 24 pixels over a black outline of 48, and with
    // trait_fin as if its width were 1: 4 pixels over 8.
    const vue_zoom v = vue(10.0, 10, 30, 22, 600, 450); // map (0, 0) at pixel (0, 5)
    std::vector<maillon_section> noeuds = {section(100, 200, 500, 200, 13, 0), // y pixel 205
                                           section(100, 300, 500, 300, 4, 1)}; // y pixel 305
    noeuds[0].epaisseur_crayon = 6;
    noeuds[1].epaisseur_crayon = 6;
    const std::vector<std::uint32_t> visibles = {0, 1};
    const palette couleurs = palette_initiale();
    for (const bool fin : {false, true}) {
        QImage image(600, 450, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter peintre(&image);
            dessine_sections_zoom(peintre, v, noeuds, visibles, couleurs, fin);
        }
        EXPECT_EQ(QColor(image.pixel(300, 205)), couleurs[13]) << fin;
        EXPECT_EQ(QColor(image.pixel(300, 213)), fin ? QColor(Qt::white) : couleurs[13]) << fin;
        EXPECT_EQ(QColor(image.pixel(300, 225)), fin ? QColor(Qt::white) : QColor(Qt::black)) << fin;
        // Only index 13 is thinned.
        EXPECT_EQ(QColor(image.pixel(300, 313)), couleurs[4]) << fin;
    }
}
