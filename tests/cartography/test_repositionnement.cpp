#include "support/champ_packe.h"
#include "cartography/repositionnement.h"
#include "points_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr std::int32_t xa = 601000;
constexpr std::int32_t ya = 2395000;

// The open sheet's tables with rows cut at the given PKs (km) and comments "nom", "c2", "c3" ...
struct feuille_test
{
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    std::int32_t nombre = 0;

    explicit feuille_test(const std::vector<double> &bornes)
    {
        for (std::size_t k = 0; k + 1 < bornes.size(); ++k) {
            enreg_section s{};
            s.pk_debut = float(bornes[k]);
            s.pk_fin = float(bornes[k + 1]);
            EXPECT_TRUE(s.ecrit_longueur_km(double(s.pk_fin) - double(s.pk_debut)));
            s.x_debut = s.y_debut = s.x_fin = s.y_fin = 1;
            sections.push_back(s);
            commentaires.push_back(nouveau_commentaire(k == 0 ? QByteArray("nom") : "c" + QByteArray::number(int(k + 1))));
        }
        nombre = std::int32_t(sections.size());
    }
    rangs_feuille rangs() { return {sections, commentaires, nombre}; }
    const enreg_section &rang(int k) const { return sections[std::size_t(k - 1)]; }
};

QPoint debut(const enreg_section &s)
{
    return {s.x_debut, s.y_debut};
}
QPoint fin(const enreg_section &s)
{
    return {s.x_fin, s.y_fin};
}

// Due east from xa with a point every `pas` metres of ground and `pk_pas` of odometer.
liste_points_gps trace_est(int n, int pas, float pk_depart, float pk_pas, float hdop = 3.0f)
{
    liste_points_gps points;
    for (int i = 0; i < n; ++i)
        points.push_back(point_trace(xa + i * pas, ya, pk_depart + float(i) * pk_pas, hdop, '1'));
    return points;
}

} // namespace

TEST(repositionne, sans_lissage_les_rangs_sont_sur_le_trace_a_leur_pk)
{
    feuille_test f({1.2, 1.305, 1.45, 1.5});
    liste_points_gps points = trace_est(31, 10, 1200.0f, 10.0f);
    ASSERT_TRUE(repositionne(points, longueur_odometre(points), 0, {}, u"Route des étangs", f.rangs()));
    EXPECT_EQ(debut(f.rang(1)), QPoint(xa, ya));
    EXPECT_EQ(fin(f.rang(1)), QPoint(xa + 105, ya));
    EXPECT_EQ(debut(f.rang(2)), QPoint(xa + 105, ya));
    EXPECT_EQ(fin(f.rang(2)), QPoint(xa + 250, ya));
    EXPECT_EQ(debut(f.rang(3)), QPoint(xa + 250, ya));
    EXPECT_EQ(fin(f.rang(3)), QPoint(xa + 300, ya));
    EXPECT_EQ(f.commentaires[0].commentaire.texte(), QStringLiteral("Route des étangs"));
    EXPECT_EQ(f.commentaires[1].commentaire.texte(), QStringLiteral("c2"));
}

TEST(repositionne, odometre_remis_a_l_echelle_du_trace)
{
    // 600 m of ground for 300 m of odometer: the middle boundary (150 m) lands 300 m along.
    feuille_test f({0.0, 0.15, 0.3});
    liste_points_gps points = trace_est(31, 20, 0.0f, 10.0f);
    ASSERT_TRUE(repositionne(points, longueur_odometre(points), 0, {}, u"n", f.rangs()));
    EXPECT_EQ(fin(f.rang(1)), QPoint(xa + 300, ya));
    EXPECT_EQ(fin(f.rang(2)), QPoint(xa + 600, ya));
    EXPECT_FLOAT_EQ(valeur_de(points[10].pk_metres), 100.0f);
    EXPECT_FLOAT_EQ(points.back().pk_metres, 300.0f);
}

TEST(repositionne, limite_au_dela_du_trace_garde_la_fin_precedente)
{
    feuille_test f({0.0, 0.1, 0.5, 0.6});
    liste_points_gps points = trace_est(21, 10, 0.0f, 10.0f);
    points.back().pk_metres = 600.0f; // the odometer jumps at the last point
    ASSERT_TRUE(repositionne(points, 600.0, 0, {}, u"n", f.rangs()));
    const QPoint fin_1 = fin(f.rang(1));
    EXPECT_EQ(debut(f.rang(2)), fin_1);
    EXPECT_EQ(fin(f.rang(3)), QPoint(xa + 200, ya));
}

TEST(repositionne, nom_que_les_fichiers_ne_peuvent_garder_ne_change_rien)
{
    feuille_test f({0.0, 0.1, 0.2});
    const std::vector<enreg_section> avant = f.sections;
    liste_points_gps points = trace_est(21, 10, 0.0f, 10.0f);
    EXPECT_FALSE(repositionne(points, 200.0, 0, {}, u"Rue \u03A9", f.rangs()));
    EXPECT_EQ(f.commentaires[0].commentaire.texte(), QStringLiteral("nom"));
    EXPECT_EQ(fin(f.sections[0]), fin(avant[0]));
}

TEST(repositionne, apres_lissage_rangs_extremes_poses_le_long_de_leurs_sections)
{
    // The last stretch turns north: the last row is laid from its start at its own bearing.
    feuille_test f({0.0, 0.1, 0.2});
    liste_points_gps points = trace_est(21, 10, 0.0f, 10.0f);
    points.back().x -= 10;
    points.back().y += 10;
    ASSERT_TRUE(repositionne(points, 200.0, 1, {}, u"n", f.rangs()));
    // Row 1 laid back west from its end (100 m), at its own length.
    EXPECT_EQ(debut(f.rang(1)), QPoint(xa, ya));
    const QPoint d2 = debut(f.rang(2));
    const QPoint e2 = fin(f.rang(2));
    EXPECT_NEAR(std::hypot(e2.x() - d2.x(), e2.y() - d2.y()), 100.0, 1.0);

    // A first point dropped into place keeps row 1's start on it.
    feuille_test g({0.0, 0.1, 0.2});
    liste_points_gps fixe = trace_est(21, 10, 0.0f, 10.0f);
    fixe.front().x -= 7;
    fixe.front().hdop = 1.0f;
    fixe.front().qualite = '2';
    ASSERT_TRUE(repositionne(fixe, 200.0, 2, {}, u"n", g.rangs()));
    EXPECT_EQ(debut(g.rang(1)), QPoint(xa - 7, ya));
}

TEST(repositionne, feuille_d_un_rang_apres_lissage_garde_son_propre_gisement)
{
    feuille_test f({0.0, 0.2});
    // The tables hold more rows than the sheet: what follows row 1 is left from another
    // sheet, here a row running the other way.
    enreg_section reste = f.sections[0];
    reste.x_debut = xa + 500;
    reste.x_fin = xa;
    reste.y_debut = reste.y_fin = ya;
    f.sections.push_back(reste);
    f.commentaires.push_back(nouveau_commentaire());
    liste_points_gps points = trace_est(21, 10, 0.0f, 10.0f);
    ASSERT_TRUE(repositionne(points, 200.0, 1, {}, u"n", f.rangs()));
    EXPECT_EQ(debut(f.rang(1)), QPoint(xa, ya));
    EXPECT_EQ(fin(f.rang(1)), QPoint(xa + 200, ya));
}

TEST(repositionne, rangs_du_giratoire_raccourcis_ferment_l_anneau)
{
    struct cas
    {
        double longueur; // m
        double maxi;     // km
    };
    for (const cas c : {cas{80.0, 0.009}, cas{300.0, 0.019}}) {
        const double km = c.longueur / 1000.0;
        feuille_test f({0.0, km / 4.0, km});
        liste_points_gps points = trace_est(int(c.longueur / 5.0) + 1, 3, 0.0f, 5.0f);
        const giratoire rond = met_en_giratoire(points, c.longueur);
        ASSERT_TRUE(repositionne(points, c.longueur, 3, rond, u"Giratoire", f.rangs()));
        ASSERT_GT(f.nombre, 2);
        ASSERT_GE(f.commentaires.size(), std::size_t(f.nombre));
        for (int k = 1; k <= f.nombre; ++k) {
            EXPECT_LE(f.rang(k).longueur_km(), c.maxi + 1e-9) << c.longueur << " m, row " << k;
            if (k > 1) {
                EXPECT_EQ(debut(f.rang(k)), fin(f.rang(k - 1)));
            }
            // Comments still parallel: the second original row's comment stays on the row
            // that starts where it started.
            const QString attendu = k == 1 ? QStringLiteral("Giratoire")
                                    : std::abs(double(f.rang(k).pk_debut) - km / 4.0) < 1e-6 ? QStringLiteral("c2")
                                                                                          : QStringLiteral(" ");
            EXPECT_EQ(f.commentaires[std::size_t(k - 1)].commentaire.texte(), attendu) << "row " << k;
        }
        EXPECT_EQ(debut(f.rang(1)), fin(f.rang(f.nombre)));
    }
}

TEST(repositionne, coupure_du_giratoire_arretee_a_la_capacite_de_la_feuille)
{
    std::vector<double> bornes;
    for (int k = 0; k < capacite_feuille; ++k)
        bornes.push_back(k * 0.05);
    feuille_test f(bornes);
    ASSERT_EQ(f.nombre, capacite_feuille - 1);
    liste_points_gps points = trace_est(100, 3, 0.0f, 5.0f);
    const giratoire rond = met_en_giratoire(points, 500.0);
    ASSERT_TRUE(repositionne(points, 500.0, 3, rond, u"g", f.rangs()));
    EXPECT_EQ(f.nombre, capacite_feuille);
    EXPECT_EQ(f.sections.size(), std::size_t(capacite_feuille));
    EXPECT_EQ(f.commentaires.size(), std::size_t(capacite_feuille));
}

TEST(giratoire, points_en_sens_inverse_des_aiguilles_autour_de_la_moyenne_et_fermes)
{
    liste_points_gps points{point_trace(0, 100, 0.0f), point_trace(100, 0, 1.0f), point_trace(0, -100, 2.0f),
                            point_trace(-100, 0, 3.0f), point_trace(0, 0, 4.0f)};
    const giratoire rond = met_en_giratoire(points, 2.0 * std::numbers::pi * 50.0);
    EXPECT_EQ(rond.centre, QPoint(0, 0));
    EXPECT_EQ(rond.rayon, 50);
    const std::vector<QPoint> attendus{{0, 50}, {-50, 0}, {0, -50}, {50, 0}, {0, 50}};
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(QPoint(points[i].x, points[i].y), attendus[i]) << "point " << i + 1;
    EXPECT_FLOAT_EQ(valeur_de(points[3].pk_metres), 3.0f);
}

TEST(ecart, deplace_le_trace_de_cote_par_rapport_a_sa_direction)
{
    struct cas
    {
        QPoint pas; // ground step between points
        int ecart;
        QPoint attendu; // move of every point
    };
    const cas table[] = {
        {{0, 10}, 3, {3, 0}},   // north: east
        {{10, 0}, 3, {0, -3}},  // east: south
        {{0, -10}, 3, {-3, 0}}, // south: west
        {{-10, 0}, 3, {0, 3}},  // west: north
        {{10, 10}, 4, {3, -3}}, // north-east: south-east
        {{0, 10}, -2, {-2, 0}}, // negative: to the left
    };
    for (const cas &c : table) {
        liste_points_gps points;
        for (int i = 0; i < 5; ++i)
            points.push_back(point_trace(xa + i * c.pas.x(), ya + i * c.pas.y(), float(i * 10)));
        const liste_points_gps avant = points;
        ecarte_trace(points, c.ecart);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(QPoint(points[i].x - avant[i].x, points[i].y - avant[i].y), c.attendu)
                << "step " << c.pas.x() << "," << c.pas.y() << ", point " << i + 1;
    }
}

TEST(ecart, pas_de_moins_de_deux_metres_prennent_la_derniere_direction)
{
    // East, then a point 1 m of odometer on that doubles back west: it is still moved south.
    liste_points_gps points{point_trace(xa, ya, 0.0f), point_trace(xa + 10, ya, 10.0f),
                            point_trace(xa + 9, ya, 11.0f), point_trace(xa + 20, ya, 21.0f)};
    // A trace whose first step is too short takes the first real step's direction.
    liste_points_gps debut_court{point_trace(xa, ya, 0.0f), point_trace(xa, ya + 1, 1.0f),
                                 point_trace(xa + 10, ya + 1, 11.0f)};
    ecarte_trace(points, 5);
    ecarte_trace(debut_court, 5);
    for (const enreg_point_gps &p : points)
        EXPECT_EQ(valeur_de(p.y), ya - 5);
    EXPECT_EQ(QPoint(debut_court[0].x, debut_court[0].y), QPoint(xa, ya - 5));
    EXPECT_EQ(QPoint(debut_court[1].x, debut_court[1].y), QPoint(xa, ya - 4));
}
