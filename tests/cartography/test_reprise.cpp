// The re-survey window: the items it names sheets by, the traces it loads, the marker's rules,
// and the two ways it writes a sheet (its own save, and the fit at the end of a GPS recording).

#include "app/branchement_reprise.h"
#include "base/fichier_voies.h"
#include "base/fichiers_couches.h"
#include "base/fichiers_sections.h"
#include "base/traces_gps.h"
#include "cartography/D_repcar.h"
#include "cartography/dessin_reprise.h"
#include "cartography/lissage_ign.h"
#include "cartography/lissage_trace.h"
#include "cartography/reprise_carto.h"
#include "sheets/base_feuilles.h"
#include "sheets/modes_feuille.h"
#include "support/boites_scriptees.h"
#include "support/champ_packe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace base_feuilles;

namespace {

enreg_point_gps point(std::int32_t x, std::int32_t y, float pk, float hdop = 3.0f, char fix = '1')
{
    return {x, y, hdop, fix, pk};
}

std::vector<enreg_point_gps> ligne(int n, float pas = 10.0f)
{
    std::vector<enreg_point_gps> p;
    for (int k = 0; k < n; ++k)
        p.push_back(point(1000 + k * 10, 5000, pas * float(k)));
    return p;
}

void ecrit_trace(const base_test &base, const QString &nom, std::span<const enreg_point_gps> points)
{
    QDir(base.annee()).mkpath(nom_dossier_gps);
    ASSERT_EQ(ecrit_trace_gps(base.chemin(nom_dossier_gps + u'/' + nom), points), std::nullopt);
}

} // namespace

TEST(reprise_items, seul_un_nom_de_feuille_donne_une_voie)
{
    const QList<QByteArray> voies{"AB", "C1", "\xC9t"};
    struct cas { const char *item; mode_reprise mode; const char *voie; const char *feuille; };
    const cas bons[] = {
        {"A_01.gps", mode_reprise::fichier_gps, "A", "01"},
        {"ABCDE_12.gps", mode_reprise::fichier_gps, "ABCDE", "12"},
        {"ab_02.GPS", mode_reprise::fichier_gps, "AB", "02"},  // spelled as in fichvoie.dat
        {"c1_03", mode_reprise::feuille_stockee, "C1", "03"},
        {"\xc3\x89T_04.gps", mode_reprise::fichier_gps, "\xC9t", "04"}, // "ÉT": the file's bytes
        {"\xc5\x92\xe2\x82\xac_05.gps", mode_reprise::fichier_gps, "\x8C\x80", "05"}, // "Œ€"
    };
    for (const cas &c : bons) {
        const auto item = analyse_item(QString::fromUtf8(c.item), c.mode, voies);
        ASSERT_TRUE(item) << c.item;
        EXPECT_EQ(item->voie, QByteArray(c.voie)) << c.item;
        EXPECT_EQ(item->feuille, QByteArray(c.feuille)) << c.item;
    }
    const cas mauvais[] = {
        {"ABCDEF_12.gps", mode_reprise::fichier_gps, "", ""},
        {"AB_1.gps", mode_reprise::fichier_gps, "", ""},
        {"AB_01.gpk", mode_reprise::fichier_gps, "", ""},
        {"AB_01", mode_reprise::fichier_gps, "", ""},
        {"AB_01.gps", mode_reprise::feuille_stockee, "", ""},
        {"_01.gps", mode_reprise::fichier_gps, "", ""},
        {"AB_01.gps/../../x", mode_reprise::fichier_gps, "", ""},
        {"\xe2\x82\xac\xe2\x98\x83_01.gps", mode_reprise::fichier_gps, "", ""}, // no Windows-1252 byte
    };
    for (const cas &c : mauvais)
        EXPECT_FALSE(analyse_item(QString::fromUtf8(c.item), c.mode, voies)) << c.item;
}

TEST(reprise_traces, fichier_gps_lu_jusqu_a_8000_points)
{
    base_test base;
    ecrit_trace(base, QStringLiteral("AB_02.gps"), ligne(8001));
    std::vector<enreg_point_gps> points;
    ASSERT_EQ(lit_points_gps(base.chemin(QStringLiteral("levesGPS/AB_02.gps")), points), std::nullopt);
    EXPECT_EQ(points.size(), 8000u);

    ecrit_trace(base, QStringLiteral("AB_03.gps"), {});
    for (const char *nom : {"levesGPS/AB_03.gps", "levesGPS/AB_09.gps"}) {
        EXPECT_EQ(lit_points_gps(base.chemin(QString::fromLatin1(nom)), points), message_fichier_non_gps) << nom;
        EXPECT_TRUE(points.empty());
    }
}

TEST(reprise_feuilles, feuille_stockee_lue_et_mise_en_points)
{
    base_test base;
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    std::int32_t n = -1;
    // The last sheet of the file, its one record the file's last.
    ASSERT_EQ(lit_feuille_stockee(base.annee(), {"D", "02"}, sections, commentaires, n), std::nullopt);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(valeur_de(sections[0].reserve), 11);
    EXPECT_EQ(commentaires[0].commentaire.octets(), "r11");
    EXPECT_EQ(lit_feuille_stockee(base.annee(), {"AB", "09"}, sections, commentaires, n), message_feuille_inconnue);
    EXPECT_EQ(lit_feuille_stockee(base.annee(), {"ZZ", "01"}, sections, commentaires, n), message_feuille_inconnue);
    EXPECT_EQ(n, 0);

    ASSERT_EQ(lit_feuille_stockee(base.annee(), {"AB", "02"}, sections, commentaires, n), std::nullopt);
    ASSERT_EQ(n, 3);
    std::vector<enreg_point_gps> points;
    ASSERT_EQ(points_de_feuille(std::span(sections).first(3), points), std::nullopt);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(valeur_de(points[0].x), x_de(2));
    EXPECT_EQ(valeur_de(points[0].pk_metres), 2000.0f);
    EXPECT_EQ(valeur_de(points[3].x), x_de(5));
    EXPECT_EQ(valeur_de(points[3].pk_metres), 5000.0f);
    for (const enreg_point_gps &p : points) {
        EXPECT_EQ(valeur_de(p.hdop), 1.0f);
        EXPECT_EQ(p.qualite, '2');
    }
}

TEST(reprise_feuilles, trop_de_rangs_refuses_plutot_que_coupes)
{
    // 7999 rows give 8000 points; one row more would not fit the point list.
    std::vector<enreg_section> rangs(7999, section("AB", "01", 0, 0.001, 0));
    std::vector<enreg_point_gps> points;
    EXPECT_EQ(points_de_feuille(rangs, points), std::nullopt);
    EXPECT_EQ(points.size(), 8000u);
    rangs.push_back(rangs.back());
    EXPECT_EQ(points_de_feuille(rangs, points), message_feuille_trop_de_rangs(8000));
    EXPECT_TRUE(points.empty());

    // A sheet of more rows than a sheet holds is not read in part.
    base_test base;
    enregistrements e;
    for (int k = 0; k < capacite_feuille + 1; ++k) {
        e.sections.push_back(section("AB", "01", k * 0.001, (k + 1) * 0.001, 0));
        e.commentaires.push_back(nouveau_commentaire("x"));
    }
    base.ecrit(e);
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    std::int32_t n = -1;
    const auto erreur = lit_feuille_stockee(base.annee(), {"AB", "01"}, sections, commentaires, n);
    EXPECT_EQ(erreur, message_feuille_trop_longue("AB", "01", capacite_feuille));
    EXPECT_EQ(n, 0);
    EXPECT_LE(sections.size(), std::size_t(capacite_feuille));
}

TEST(reprise_marqueur, bouton_giratoire_selon_longueur_et_extremites)
{
    struct cas { int ecart_extremites; float odometre; bool montre; };
    const cas table[] = {{150, 800.0f, true}, {150, 1000.0f, false}, {150, 999.0f, true},
                         {200, 800.0f, false}, {0, 0.0f, true}, {150, -5.0f, true}};
    for (const cas &c : table) {
        const std::vector<enreg_point_gps> p{point(0, 0, 100.0f), point(500, 500, 100.0f + c.odometre / 2),
                                             point(c.ecart_extremites, 0, 100.0f + c.odometre)};
        EXPECT_EQ(giratoire_propose(p), c.montre) << c.ecart_extremites << " m, " << c.odometre << " m";
    }
    EXPECT_EQ(texte_longueurs(12345.4, 1.0), QStringLiteral("Longueurs (GPS: 12 345 m Odomètre: 1 m)"));
}

TEST(reprise_marqueur, choix_du_point_sous_la_souris)
{
    const vue_reprise vue{1.0, 1000, 5100}; // point k at pixel (10 k, 100)
    const auto p = ligne(10);
    struct cas { mode_reprise mode; bool elastique; int px; int attendu; };
    const cas table[] = {
        {mode_reprise::feuille_stockee, true, 41, 4},
        {mode_reprise::feuille_stockee, true, 5, 0},   // a tie keeps the earlier point
        {mode_reprise::feuille_stockee, false, 12, 1}, // 10 m of odometer from the start: not snapped
        {mode_reprise::fichier_gps, true, 41, 0},      // only the two ends
        {mode_reprise::fichier_gps, true, 45, 9},      // a tie goes to the last point
        {mode_reprise::fichier_gps, false, 70, 9},
    };
    for (const cas &c : table)
        EXPECT_EQ(choix_marqueur(p, vue, c.mode, c.elastique, c.px, 100), c.attendu) << c.px;
    // Within 10 m of odometer of an end, a point stands for that end unless the elastic is on.
    auto serres = ligne(10, 5.0f);
    EXPECT_EQ(choix_marqueur(serres, vue, mode_reprise::feuille_stockee, false, 10, 100), 0);
    EXPECT_EQ(choix_marqueur(serres, vue, mode_reprise::feuille_stockee, false, 80, 100), 9);
    EXPECT_EQ(choix_marqueur(serres, vue, mode_reprise::feuille_stockee, true, 80, 100), 8);
    EXPECT_EQ(bulle_marqueur(0, 10), QStringLiteral("Début"));
    EXPECT_EQ(bulle_marqueur(9, 10), QStringLiteral("Fin"));
    EXPECT_EQ(bulle_marqueur(4, 10), QStringLiteral("5"));
}

TEST(reprise_marqueur, depose_fixe_le_point_et_garde_son_odometre)
{
    auto p = ligne(10);
    EXPECT_EQ(depose_point(p, 4, {1234, 5678}, false, 27, {}), -1);
    EXPECT_EQ(valeur_de(p[4].x), 1234);
    EXPECT_EQ(valeur_de(p[4].y), 5678);
    EXPECT_EQ(valeur_de(p[4].hdop), 1.0f);
    EXPECT_EQ(p[4].qualite, '2');
    EXPECT_EQ(valeur_de(p[4].pk_metres), 40.0f);

    // Without the elastic, every inner point within 10 m of odometer of an end goes onto it.
    auto q = ligne(10, 4.0f);
    depose_point(q, 0, {900, 4900}, false, 27, {});
    for (int k : {1, 2})
        EXPECT_EQ(QPoint(q[std::size_t(k)].x, q[std::size_t(k)].y), QPoint(900, 4900)) << k;
    EXPECT_EQ(valeur_de(q[3].x), 1030);
    EXPECT_EQ(QPoint(q[7].x, q[7].y), QPoint(1090, 5000)); // 8 m before the last point

    // With it, the window of re-laid points stays inside the list at both ends.
    struct cas { int nombre, indice, taille, debut; };
    const cas table[] = {{100, 50, 27, 37}, {100, 3, 27, 0}, {100, 98, 27, 73}, {10, 5, 27, 0}, {100, 0, 3, 0}, {100, 99, 3, 97}};
    for (const cas &c : table)
        EXPECT_EQ(debut_fenetre_elastique(c.nombre, c.indice, c.taille), c.debut) << c.nombre << " " << c.indice;
    auto r = ligne(30);
    int appels = 0;
    const int debut = depose_point(r, 28, {1280, 5100}, true, 5, [&](std::span<const QPoint> controle) {
        ++appels;
        EXPECT_EQ(controle.size(), 5u);
        EXPECT_EQ(controle[3], QPoint(1280, 5100));
        return std::vector<QPoint>(controle.size(), QPoint(7, 7));
    });
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(debut, 25);
    EXPECT_EQ(QPoint(r[25].x, r[25].y), QPoint(7, 7));
    EXPECT_EQ(QPoint(r[29].x, r[29].y), QPoint(7, 7));
    EXPECT_EQ(valeur_de(r[24].x), 1240);
}

TEST(reprise_marqueur, clic_droit_zoome_puis_revient)
{
    const enreg_point_gps p = point(10000, 20000, 0);
    const auto zoom = vue_zoom_point({1.2, 0, 0}, p, 1000, 600);
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->metres_par_pixel, 0.7);
    EXPECT_EQ(zoom->ecran(10000, 20000), QPoint(500, 300));
    EXPECT_FALSE(vue_zoom_point(*zoom, p, 1000, 600));

    std::vector<enreg_section> rangs{section("AB", "01", 0, 0.1, 0)};
    const vue_reprise v = vue_feuille(rangs, 1000, 600);
    EXPECT_EQ(v.metres_par_pixel, metres_par_pixel_mini);
    const vue_reprise large = vue_feuille(std::vector{section("AB", "01", 0, 7, 0)}, 1000, 600);
    EXPECT_DOUBLE_EQ(large.metres_par_pixel, 10.0);
    EXPECT_EQ(large.ecran(x_de(0), origine_y - 3000).x(), 150);
}

TEST(reprise_dessin, couches_sections_et_trace_aux_couleurs_de_la_reprise)
{
    t_listes_couches_ign couches;
    couches[0].push_back({0, 50, 100, 50, 0});  // green, y = 50
    couches[1].push_back({0, 60, 100, 60, 0});  // IGN roads: black
    couches[1].push_back({500, 60, 600, 60, 0}); // wholly outside: not drawn
    t_liste_sections sections;
    sections.noeuds.push_back(maillon_section{0, 20, 100, 20});
    const vue_reprise vue{1.0, 0, 0}; // limite 0, 0: map-relative (x, y) at pixel (x, y)
    QImage image(200, 100, QImage::Format_RGB32);
    for (const bool routes : {true, false}) {
        QPainter peintre(&image);
        dessine_couches_carto(peintre, QRect(0, 0, 200, 100), vue, {&couches, &sections, 0, 0, routes});
        peintre.end();
        EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(0, 255, 0));
        EXPECT_EQ(QColor(image.pixel(50, 60)), routes ? QColor(Qt::black) : QColor(Qt::white));
        EXPECT_EQ(QColor(image.pixel(50, 20)), jaune_sections);
        EXPECT_EQ(QColor(image.pixel(50, 17)), QColor(Qt::black)); // the black border around the yellow
    }
    std::vector<enreg_point_gps> trace{point(0, -80, 0), point(50, -80, 15.0f), point(100, -80, 20.0f)};
    QPainter peintre(&image);
    dessine_couche_gps(peintre, vue, trace, mode_reprise::feuille_stockee);
    peintre.end();
    EXPECT_EQ(QColor(image.pixel(100, 80)), QColor(Qt::white)); // the last point's dot
    EXPECT_EQ(QColor(image.pixel(50, 80)), QColor(Qt::red));    // 5 m from the end: no dot
    EXPECT_EQ(QColor(image.pixel(25, 80)), QColor(Qt::red));
}

namespace {

// Runs `quoi` on the re-survey window once it is shown modally and holds its trace.
void sur_fenetre_modale(std::function<void(Tdialogue_reprise_cartographie &)> quoi)
{
    auto *minuterie = new QTimer;
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, quoi] {
        auto *f = qobject_cast<Tdialogue_reprise_cartographie *>(QApplication::activeModalWidget());
        if (!f || f->points_gps.empty())
            return;
        minuterie->stop();
        minuterie->deleteLater();
        quoi(*f);
    });
    minuterie->start(10);
}

} // namespace

TEST(reprise_fenetre, enregistrement_gps_ouvre_la_reprise_et_sauve_le_trace_lisse)
{
    base_test base;
    u_cotyva::libelles_caracteristiques[0] = {QStringLiteral("Communale"), QStringLiteral("Rurale")};
    base.charge("AB", "02");
    u_cotyva::mode_gps_seul = true;
    // A drive 20 m north of the stored rows, wobbling 4 m, poor fix.
    const std::int32_t y0 = origine_y - 3000 - 2 + 20;
    std::vector<enreg_point_gps> points;
    for (int k = 0; k <= 300; ++k)
        points.push_back(point(x_de(2) + k * 10, y0 + (k % 2 ? 4 : -4), 2000.0f + 10.0f * float(k), 4.0f, '1'));
    options_sauvegarde options;
    options.points_gps = &points;
    reprise_leves_gps = ouvre_reprise_automatique;
    bool lisse = false;
    sur_fenetre_modale([&](Tdialogue_reprise_cartographie &f) {
        EXPECT_TRUE(f.reprise_automatique);
        EXPECT_TRUE(f.bouton_sauve->isHidden());
        EXPECT_TRUE(f.ComboBox_fichiers_gps->isHidden());
        EXPECT_EQ(f.ComboBox_fichiers_gps->currentText(), QStringLiteral("AB_02.gps"));
        f.bouton_lissage_simple->click();
        lisse = f.mode_lissage == 1;
        f.Edit_commentaire->setText(QStringLiteral("Route lissée"));
        f.bouton_quitter->click();
    });
    ASSERT_TRUE(SAUVEGARDE(modes_feuille::ouvrir, options).enregistree());
    EXPECT_TRUE(lisse);

    const enregistrements apres = base.lit();
    EXPECT_EQ(apres.sections.size(), base.initiale.sections.size());
    EXPECT_EQ(apres.commentaires.size(), base.initiale.commentaires.size());
    const std::vector<int> rangs{2, 3, 4};
    for (const int k : rangs) {
        const enreg_section &s = apres.sections[std::size_t(k)];
        ASSERT_EQ(s.voie.octets(), "AB");
        EXPECT_EQ(s.feuille.octets(), "02");
    }
    // The inner boundaries now lie on the driven trace, 20 m north of where they were.
    EXPECT_NEAR(valeur_de(apres.sections[2].y_fin), y0, 5);
    EXPECT_NEAR(valeur_de(apres.sections[3].y_debut), y0, 5);
    EXPECT_NEAR(valeur_de(apres.sections[3].x_fin), x_de(4), 10);
    EXPECT_EQ(apres.commentaires[2].commentaire.texte(), QStringLiteral("Route lissée"));
    EXPECT_EQ(valeur_de(apres.sections[9].x_debut), valeur_de(base.initiale.sections[9].x_debut));
}

TEST(reprise_fenetre, feuille_stockee_deplacee_puis_sauvee)
{
    base_test base;
    u_cotyva::libelles_caracteristiques[0] = {QStringLiteral("Communale"), QStringLiteral("Rurale")};
    Tdialogue_reprise_cartographie f(mode_reprise::feuille_stockee);
    f.show();
    EXPECT_TRUE(f.bouton_lissage_simple->isHidden());
    ASSERT_GE(f.ComboBox_fichiers_lisses->findText(QStringLiteral("C1_01")), 0);
    EXPECT_EQ(f.ComboBox_fichiers_lisses->count(), 6);
    f.ComboBox_fichiers_lisses->setCurrentText(QStringLiteral("C1_01"));
    f.ComboBox_fichiers_lissesChange();
    ASSERT_EQ(f.points_gps.size(), 4u);
    EXPECT_TRUE(u_cotyva::feuille_chargee);
    EXPECT_FALSE(f.bouton_sauve->isHidden());

    // Point 2 dragged 30 m south; the network changed to the second class.
    f.marqueur->index = 1;
    const QPoint ecran = f.vue.ecran(x_de(1), origine_y - 3000 - 7 - 30);
    f.marqueur_depose(ecran);
    f.LISTE_RESEAUX->setCurrentIndex(1);
    f.LISTE_RESEAUXClick();
    f.bouton_sauveClick();

    const enregistrements apres = base.lit();
    ASSERT_EQ(apres.sections.size(), base.initiale.sections.size());
    EXPECT_EQ(apres.commentaires.size(), base.initiale.commentaires.size());
    EXPECT_NEAR(valeur_de(apres.sections[6].y_fin), origine_y - 3000 - 7 - 30, 2 * f.vue.metres_par_pixel);
    EXPECT_NEAR(valeur_de(apres.sections[7].y_debut), origine_y - 3000 - 7 - 30, 2 * f.vue.metres_par_pixel);
    for (int k : {6, 7, 8})
        EXPECT_EQ(apres.sections[std::size_t(k)].code_etats.caracteres[0], '2') << k;
    EXPECT_EQ(apres.sections[5].code_etats.caracteres[0], '1');
    // Reloaded from the file after the save.
    EXPECT_EQ(f.points_gps.size(), 4u);

    f.bouton_quitterClick();
    EXPECT_FALSE(u_cotyva::feuille_chargee);
}

TEST(reprise_fenetre, fichier_absent_ou_feuille_inconnue_vident_la_fenetre)
{
    base_test base;
    Tdialogue_reprise_cartographie f(mode_reprise::fichier_gps);
    ecrit_trace(base, QStringLiteral("AB_09.gps"), ligne(5));
    ecrit_trace(base, QStringLiteral("AB_02.gps"), {});
    f.show();
    ASSERT_EQ(f.ComboBox_fichiers_gps->count(), 2);
    boites_scriptees boites;
    boites.attend(boites::genre::information, message_feuille_inconnue);
    f.ComboBox_fichiers_gps->setCurrentText(QStringLiteral("AB_09.gps"));
    f.ComboBox_fichiers_gpsChange();
    boites.attend(boites::genre::information, message_fichier_non_gps);
    f.ComboBox_fichiers_gps->setCurrentText(QStringLiteral("AB_02.gps"));
    f.ComboBox_fichiers_gpsChange();
    EXPECT_TRUE(f.points_gps.empty());
    EXPECT_FALSE(u_cotyva::feuille_chargee);
    EXPECT_TRUE(f.bouton_original->isHidden());
    EXPECT_EQ(f.Panel_titre->text(), QStringLiteral("Reprise Cartographie"));
}

namespace {

// An IGN road along y from world x `debut` to `fin` in 50 m segments.
void route_ign(std::int32_t debut, std::int32_t fin, std::int32_t y)
{
    auto &routes = u_cotyva::listes_couches_ign[type_couche::routes - 1];
    for (std::int32_t x = debut; x < fin; x += 50)
        routes.push_back({x - origine_x, origine_y - y, std::min(x + 50, fin) - origine_x, origine_y - y, 0});
}

// A drive along sheet AB 02 (2 to 5 km) at y, wobbling 3 m, poor fix, its odometer counting
// `metres_par_pas` for every 10 m.
std::vector<enreg_point_gps> trace_ab_02(std::int32_t y, float metres_par_pas = 10.0f)
{
    std::vector<enreg_point_gps> trace;
    for (int k = 0; k <= 300; ++k)
        trace.push_back(point(x_de(2) + k * 10, y + (k % 3) * 3 - 3, 2000.0f + metres_par_pas * float(k), 4.0f, '1'));
    return trace;
}

// Sheet AB 02 with an IGN road along it from world x `debut` to `fin`, and its trace loaded
// in a re-survey window of GPS files.
struct reprise_sur_route
{
    reprise_sur_route(std::int32_t debut, std::int32_t fin, float metres_par_pas = 10.0f)
    {
        route_ign(debut, fin, y);
        ecrit_trace(base, QStringLiteral("AB_02.gps"), trace_ab_02(y, metres_par_pas));
        f.show();
        f.ComboBox_fichiers_gps->setCurrentText(QStringLiteral("AB_02.gps"));
        f.ComboBox_fichiers_gpsChange();
    }

    static constexpr std::int32_t y = origine_y - 3000 - 3;
    base_test base;
    boites_scriptees boites;
    Tdialogue_reprise_cartographie f{mode_reprise::fichier_gps};
};

} // namespace

TEST(reprise_fenetre, lissage_ign_sur_toute_la_feuille_quel_que_soit_le_zoom)
{
    reprise_sur_route r(x_de(2) - 100, x_de(5) + 100);
    Tdialogue_reprise_cartographie &f = r.f;
    ASSERT_EQ(f.points_gps.size(), 301u);
    const vue_reprise cadree = f.vue;
    f.bouton_lissage_bdcarto->click();
    const std::vector<enreg_point_gps> attendu = f.points_gps;
    for (const enreg_point_gps &p : attendu)
        ASSERT_LE(std::abs(p.y - r.y), 1) << p.x - x_de(2);

    // The same after the marker's zoom on the first point: the corridor takes in the whole
    // sheet, not only what the zoomed view shows.
    f.bouton_original->click();
    f.marqueur->index = 0;
    f.marqueur_zoom();
    ASSERT_EQ(f.vue.metres_par_pixel, metres_par_pixel_mini);
    f.bouton_lissage_bdcarto->click();
    EXPECT_EQ(f.vue.metres_par_pixel, cadree.metres_par_pixel);
    EXPECT_EQ(f.vue.origine_x, cadree.origine_x);
    ASSERT_EQ(f.points_gps.size(), attendu.size());
    for (std::size_t i = 0; i < attendu.size(); ++i) {
        EXPECT_EQ(valeur_de(f.points_gps[i].x), valeur_de(attendu[i].x)) << i;
        EXPECT_EQ(valeur_de(f.points_gps[i].y), valeur_de(attendu[i].y)) << i;
    }
}

TEST(reprise_fenetre, lissage_ign_apres_un_autre_outil_repart_du_trace_a_200_m)
{
    reprise_sur_route r(x_de(2) - 100, x_de(5) + 100);
    Tdialogue_reprise_cartographie &f = r.f;
    // A first IGN smoothing after the load narrows 200 m to 160 m; a repeat narrows again.
    f.bouton_lissage_bdcarto->click();
    EXPECT_EQ(f.rayon_couloir, 160);
    f.bouton_lissage_bdcarto->click();
    EXPECT_EQ(f.rayon_couloir, 128);
    // After the simple smoothing the trace is reloaded and the corridor is 200 m.
    f.bouton_lissage_simple->click();
    ASSERT_EQ(f.mode_lissage, 1);
    f.bouton_lissage_bdcarto->click();
    EXPECT_EQ(f.mode_lissage, 2);
    EXPECT_EQ(f.rayon_couloir, 200);
}

TEST(reprise_fenetre, lissage_ign_difficile_averti_en_haut_a_gauche)
{
    // The road stops half way and the odometer reads 10 % short: the end of the trace is
    // reached by a jump, and the path is longer than the odometer.
    reprise_sur_route r(x_de(2), x_de(3.5), 9.0f);
    r.boites.attend(boites::genre::avertissement, message_lissage_difficile);
    r.f.bouton_lissage_bdcarto->click();
    ASSERT_EQ(r.boites.vues().size(), 1u);
    EXPECT_EQ(r.boites.vues().front().position, QPoint(0, 0));
}
