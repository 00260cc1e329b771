#include "queries/graphique_barres.h"
#include "queries/graphique_statistiques.h"
#include "queries/requete_groupee.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"
#include "fixture_requetes.h"
#include "queries/D_graphi.h"
#include "queries/D_groupe.h"
#include "queries/D_apercu.h"
#include "queries/branchement_requetes.h"
#include "queries/impression.h"
#include <QPushButton>
#include "queries/composant_graphique.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fixture_requetes;

namespace {

const palette &teintes()
{
    return palette_initiale();
}

// The top of the bar of colour `couleur` standing on row `bas` of column `x`, or -1.
int haut_barre(const QImage &image, int x, int bas, QColor couleur)
{
    int y = bas;
    while (y >= 0 && image.pixelColor(x, y) == couleur)
        --y;
    return y == bas ? -1 : y + 1;
}

// The columns of `image` on row `y` holding `couleur`, as [first, last] runs.
std::vector<std::pair<int, int>> colonnes(const QImage &image, int y, QColor couleur)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == couleur) {
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.push_back({x, x});
        }
    return runs;
}

// The statistics dialog shown for an all-classes query whose legend has two lines.
void montre_deux_classes(Tdialogue_graphique &d)
{
    u_cotyva::remet_a_zero();
    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    d.legende_courante = [] {
        texte_legende l;
        l.titre = QStringLiteral("STRUCTURE");
        l.lignes = QStringList{QStringLiteral("Bon"), QStringLiteral("Moyen")};
        return l;
    };
    d.show();
    u_cotyva::type_requete = type_vue::toutes_classes;
}

QImage rendu(const graphique_barres &g, QSize taille = {400, 300})
{
    QImage image(taille, QImage::Format_RGB32);
    QPainter p(&image);
    dessine_graphique_barres(p, image.rect(), g);
    return image;
}

} // namespace

// A colour per bar, heights in proportion to the values on a 0-based axis, the same drawing
// whatever the target's size (a scaled painter draws the scaled chart).
TEST(graphique_barres, couleurs_et_hauteurs)
{
    graphique_barres g;
    g.series.push_back({{1.0, 2.0, 0.5}, {Qt::red, Qt::blue, Qt::green}});
    const QImage image = rendu(g);
    const QRect zone = zone_barres(image.rect(), g);
    const int bas = zone.bottom() - 1;
    const auto rouges = colonnes(image, bas, Qt::red);
    const auto bleues = colonnes(image, bas, Qt::blue);
    const auto vertes = colonnes(image, bas, Qt::green);
    ASSERT_EQ(rouges.size(), 1u);
    ASSERT_EQ(bleues.size(), 1u);
    ASSERT_EQ(vertes.size(), 1u);
    EXPECT_LT(rouges[0].second, bleues[0].first);
    EXPECT_LT(bleues[0].second, vertes[0].first);
    const auto hauteur = [&](std::pair<int, int> run, QColor c) {
        return zone.bottom() - haut_barre(image, (run.first + run.second) / 2, bas, c);
    };
    const int h_bleue = hauteur(bleues[0], Qt::blue);
    EXPECT_NEAR(h_bleue, zone.height(), 3); // the largest value reaches the top of the axis
    EXPECT_NEAR(hauteur(rouges[0], Qt::red), h_bleue / 2.0, 3);
    EXPECT_NEAR(hauteur(vertes[0], Qt::green), h_bleue / 4.0, 3);

    // Twice as large: the same picture at twice the scale.
    QImage double_taille(800, 600, QImage::Format_RGB32);
    {
        QPainter p(&double_taille);
        p.scale(2.0, 2.0);
        dessine_graphique_barres(p, QRect(0, 0, 400, 300), g);
    }
    EXPECT_EQ(double_taille.pixelColor((bleues[0].first + bleues[0].second), 2 * bas), QColor(Qt::blue));
}

// Every value 0: an axis from 0 to 1 and no bar.
TEST(graphique_barres, valeurs_nulles)
{
    graphique_barres g;
    g.series.push_back({{0.0, 0.0}, {Qt::red, Qt::red}});
    EXPECT_EQ(maximum_axe(g), 1.0);
    const QImage image = rendu(g);
    for (int y = 0; y < image.height(); ++y)
        EXPECT_TRUE(colonnes(image, y, Qt::red).empty()) << y;
}

// A one-class chart of three communes: three pairs of bars (matching, all retained), one
// line per commune numbered, the communes' totals in the right list and "x sur y".
TEST(graphique_statistiques, une_classe_trois_communes)
{
    std::array<double, 144> totaux{};
    totaux[0] = 0.25;
    totaux[1] = 0.0;
    totaux[2] = 1.5;
    totaux[72] = 1.0;
    totaux[73] = 0.5;
    totaux[74] = 2.0;
    texte_legende l;
    l.classe_unique = QStringLiteral("Bon");
    l.lignes = QStringList{QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")};
    const contenu_statistiques c = complete_graphique(type_vue::une_classe, totaux, 1.75, 1, 2, l,
                                                      table_couleurs_defaut(), teintes());
    ASSERT_EQ(c.graphique.series.size(), 2u);
    EXPECT_EQ(c.graphique.series[0].valeurs, (std::vector<double>{0.25, 0.0, 1.5}));
    EXPECT_EQ(c.graphique.series[1].valeurs, (std::vector<double>{1.0, 0.5, 2.0}));
    EXPECT_EQ(c.graphique.series[1].couleurs[0], teintes()[index_retenu_sans_classe]);
    EXPECT_EQ(c.graphique.series[0].couleurs[2], teintes()[4]); // row 32 starts in red
    EXPECT_EQ(c.graphique.titre, QStringLiteral("Bon"));
    EXPECT_EQ(c.lignes_gauche, (QStringList{" 1 Un", " 2 Deux", " 3 Trois"}));
    EXPECT_EQ(c.lignes_droite, (QStringList{"   1.000", "   0.500", "   2.000"}));
    EXPECT_EQ(c.total, QStringLiteral("TOTAL:   1.750 sur    3.500 Km"));
    EXPECT_EQ(c.nouveau_total_general, 3.5);
}

// The multiple-criteria chart: the two totals as lines above the legend's, grey then the
// criteria colour.
TEST(graphique_statistiques, criteres_multiples)
{
    std::array<double, 144> totaux{};
    totaux[0] = 7.5;
    totaux[1] = 2.5;
    texte_legende l;
    l.lignes = QStringList{QStringLiteral("  ETAT SURFACE  Bon")};
    const contenu_statistiques c = complete_graphique(type_vue::criteres_multiples, totaux, 10.0, 1, 0, l,
                                                      table_couleurs_defaut(), teintes());
    ASSERT_EQ(c.lignes_gauche.size(), 4);
    EXPECT_EQ(c.lignes_gauche[0], QStringLiteral("   Non retenu :             7.500  "));
    EXPECT_EQ(c.lignes_gauche[1], QStringLiteral("   Retenu     :             2.500  "));
    EXPECT_EQ(c.lignes_gauche[2], QString(17, u'-') + QStringLiteral(" Description ") + QString(17, u'-'));
    EXPECT_EQ(c.couleurs_lignes[0], teintes()[index_retenu_sans_classe]);
    EXPECT_EQ(c.graphique.series[0].valeurs, (std::vector<double>{7.5, 2.5}));
    EXPECT_EQ(c.total, QStringLiteral("TOTAL:  10.000 Km"));
}

// The grouped AGE SURFACES chart: ten bars labelled from the current age labels, of which
// only the first six classes receive lengths (six age classes, the last everything older).
TEST(graphique_groupe, ages_dix_etiquettes_six_classes)
{
    std::vector<section_essai> s(8);
    const char *ages[] = {"09", "08", "07", "06", "05", "04", "90", "  "};
    for (std::size_t n = 0; n < s.size(); ++n) {
        s[n].etats = etats(ages[n], 17);
        s[n].longueur = 0.1 * double(n + 1);
    }
    requete_essai r(s);
    u_cotyva::noms_caracteristiques[16] = QStringLiteral("AGE SURFACES");
    for (int i = 0; i < 10; ++i)
        u_cotyva::libelles_caracteristiques[16][std::size_t(i)] = QStringLiteral("A%1").arg(i + 1);
    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    criteres_groupes c;
    c.reseau = 7;
    c.annee_reference = 2008;
    std::vector<totaux_groupes> t;
    const int k[] = {16, 0};
    ASSERT_EQ(requete_simple_groupe(c, r.annee.dossier.chemin() + QStringLiteral("/2020/"), k, t), std::nullopt);
    const graphique_barres g = modifie_graphe(16, t[0]);
    EXPECT_EQ(g.titre, QStringLiteral("AGE SURFACES"));
    ASSERT_EQ(g.etiquettes.size(), 10u);
    EXPECT_EQ(g.etiquettes[9], QStringLiteral("A10"));
    const std::vector<double> attendues{0.1, 0.2, 0.3, 0.4, 0.5, 0.6 + 0.7 + 0.8, 0, 0, 0, 0};
    ASSERT_EQ(g.series[0].valeurs.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        ATTEND_PROCHE(g.series[0].valeurs[i], attendues[i]) << i;
    ATTEND_PROCHE(t[0].retenu, 3.6);
    // The network chart has four bars whatever its labels.
    EXPECT_EQ(modifie_graphe(0, t[1]).nombre_barres(), 4);
    ATTEND_PROCHE(t[1].classes[0], 3.6);
}

TEST(graphique_statistiques, panneau_ramene_dedans)
{
    struct Cas { QRect panneau; QPoint attendu; };
    const QSize fenetre(648, 470);
    const Cas cas[] = {
        {{100, 100, 200, 150}, {100, 100}},
        {{-20, -5, 200, 150}, {0, 0}},
        {{600, 100, 200, 150}, {648 - 200 - 8, 100}},
        {{100, 400, 200, 150}, {100, 470 - 150 - 27}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ramene_dedans(c.panneau, fenetre), c.attendu) << c.panneau.x() << ',' << c.panneau.y();
}

// The legend panel stays where the user dropped it while the queries keep their kind, comes
// back inside when dropped past the edge, and goes back to the kind's place when the kind
// changes.
TEST(graphique_statistiques, panneau_garde_sa_place)
{
    Tdialogue_graphique d;
    montre_deux_classes(d);
    d.complete_Graphique();
    EXPECT_EQ(d.PANEL_LEGENDE->x(), 410);
    EXPECT_EQ(d.Chart->graphique().nombre_barres(), 2);
    QTest::mousePress(d.PANEL_LEGENDE, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(d.PANEL_LEGENDE, QPoint(-95, 25));
    QTest::mouseRelease(d.PANEL_LEGENDE, Qt::LeftButton, {}, QPoint(-95, 25));
    const QPoint deplace = d.PANEL_LEGENDE->pos();
    EXPECT_EQ(deplace.x(), 310);
    d.complete_Graphique();
    EXPECT_EQ(d.PANEL_LEGENDE->pos(), deplace);

    d.PANEL_LEGENDE->move(600, deplace.y());
    QTest::mousePress(d.PANEL_LEGENDE, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(d.PANEL_LEGENDE, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d.PANEL_LEGENDE->x(), d.width() - d.PANEL_LEGENDE->width() - 8);

    u_cotyva::type_requete = type_vue::anomalies;
    d.complete_Graphique();
    EXPECT_EQ(d.PANEL_LEGENDE->x(), 400);
    u_cotyva::remet_a_zero();
}

// A legend of 70 communes is taller than the chart: the panel stays inside the window, clear
// of the buttons, the title and the total, and the wheel over it brings every row into view,
// at each of the legend's sizes.
TEST(graphique_statistiques, legende_de_70_communes_sur_le_graphique_et_defilante)
{
    Tdialogue_graphique d;
    montre_deux_classes(d);
    d.legende_courante = [] {
        texte_legende l;
        l.titre = QStringLiteral("COMMUNES");
        for (int i = 1; i <= 70; ++i)
            l.lignes << QStringLiteral("Commune %1").arg(i);
        return l;
    };
    d.complete_Graphique();
    const auto molette = [&d](int crans) {
        for (int i = 0; i < std::abs(crans); ++i) {
            const QPointF ici(d.PANEL_LEGENDE->width() / 2.0, d.PANEL_LEGENDE->height() / 2.0);
            QWheelEvent roue(ici, d.PANEL_LEGENDE->mapToGlobal(ici), QPoint(), QPoint(0, crans < 0 ? -120 : 120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(d.PANEL_LEGENDE, &roue);
        }
    };
    QListWidget &liste = *d.ListBox_legende_gauche;
    ASSERT_EQ(liste.count(), 70);
    // A row the user sees: inside the list's view, the view inside the panel.
    const auto ligne_vue = [&liste, &d](int i) {
        const QRect ligne = liste.visualItemRect(liste.item(i)).translated(liste.viewport()->pos() + liste.pos());
        return ligne.isValid() && d.PANEL_LEGENDE->rect().contains(ligne);
    };
    const std::pair<const char *, std::function<void()>> tailles[] = {
        {"taille normale", [] {}},
        {"1/2", [&d] { d.bouton_taille_legende->click(); }},
        {"taille légende +4", [&d] {
             d.bouton_taille_legende->click();
             for (int i = 0; i < 4; ++i)
                 d.SpinButton_haut->click();
         }},
    };
    for (const auto &[nom, choisit] : tailles) {
        choisit();
        // The lists lay their lines out as the event loop turns.
        QTest::qWait(20);
        const QRect panneau = d.PANEL_LEGENDE->geometry();
        EXPECT_TRUE(d.rect().contains(panneau))
            << nom << " : panneau " << panneau.x() << "," << panneau.y() << " " << panneau.width() << "x"
            << panneau.height() << " hors de la fenêtre";
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 d.SpinButton_haut, d.SpinButton_bas, d.bouton_taille_legende, d.Bouton_apercu, d.bouton_quitter,
                 d.Label_caracteristique, d.Label_total})
            EXPECT_FALSE(panneau.intersects(w->geometry())) << nom << " : " << w->objectName().toStdString();
        molette(-200);
        EXPECT_TRUE(ligne_vue(69)) << nom << " : dernière ligne à "
                                   << liste.visualItemRect(liste.item(69)).y() << " dans " << liste.height();
        molette(200);
        EXPECT_TRUE(ligne_vue(0)) << nom << " : première ligne";
    }
    u_cotyva::remet_a_zero();
}

// The firms' "+" moves the first firm shown by one and redraws the charts: a section's firm
// moves down one bar.
TEST(graphique_groupe, pages_des_entreprises)
{
    std::vector<section_essai> s(2);
    s[0].etats = etats("E2", 23);
    s[1].etats = etats("E3", 23);
    s[1].longueur = 0.2;
    requete_essai r(s);
    for (int i = 0; i < 12; ++i)
        u_cotyva::table_entreprises[std::size_t(i)] = {QStringLiteral("F%1").arg(i + 1),
                                                      QByteArray("E") + QByteArray::number(i + 1, 16).toUpper()};
    u_cotyva::nombre_entreprises = 12;
    u_cotyva::noms_caracteristiques[19] = QStringLiteral("ENTREPRISES");
    u_cotyva::couleurs_epaisseurs = table_couleurs_defaut();
    t_fonctions_procedures().charge_libelles_entreprises();
    Tdialogue_groupe d;
    d.choisit_caracteristique(1, 19);
    const auto valeurs = [&d] { return d.graphes[0]->graphique().series[0].valeurs; };
    ASSERT_GE(valeurs().size(), 3u);
    ATTEND_PROCHE(valeurs()[1], 0.1);
    ATTEND_PROCHE(valeurs()[2], 0.2);
    d.Bouton_entreprise_plus->click();
    EXPECT_EQ(u_cotyva::premiere_entreprise, 1);
    ATTEND_PROCHE(valeurs()[0], 0.1);
    ATTEND_PROCHE(valeurs()[1], 0.2);
    EXPECT_EQ(d.graphes[0]->graphique().etiquettes[0], QStringLiteral("F2"));
    d.Bouton_entreprise_moins->click();
    EXPECT_EQ(u_cotyva::premiere_entreprise, 0);
}

// The chart sent to the print preview holds the chart, the labels, the rules and the legend
// lists, and none of the dialog's buttons.
TEST(graphique_statistiques, imprime_sans_les_boutons)
{
    Tdialogue_graphique d;
    montre_deux_classes(d);
    u_cotyva::totaux_requete[0] = 2.0;
    u_cotyva::totaux_requete[1] = 1.0;
    d.complete_Graphique();
    dialogue_graphique = &d;
    branche_fenetres_requetes();
    const auto fenetre = sources_apercu::graphique();
    sources_apercu::graphique = {};
    sources_apercu::legende = {};
    dialogue_graphique = nullptr;
    ASSERT_TRUE(fenetre);

    QImage image(d.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        impression::moteur_impression moteur(impression::cible_image(p, image, impression::mode_sortie::bitmap));
        ASSERT_TRUE(moteur.imprime_fenetre(0, 0, false, *fenetre, d.width()));
    }
    const auto encre = [&](const QRect &zone) {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                n += image.pixelColor(x, y) != QColor(Qt::white);
        return n;
    };
    for (const QToolButton *b : {d.SpinButton_haut, d.SpinButton_bas, d.bouton_taille_legende, d.Bouton_apercu,
                                 d.bouton_quitter})
        EXPECT_EQ(encre(b->geometry()), 0) << b->objectName().toStdString();
    EXPECT_GT(encre(d.Label_caracteristique->geometry()), 50) << "titre";
    EXPECT_GT(encre(d.trait_haut->geometry()), 100) << "trait";
    EXPECT_GT(encre(d.Chart->geometry()), 1000) << "barres";
    const QRect legende(d.PANEL_LEGENDE->pos() + d.ListBox_legende_gauche->pos(), d.ListBox_legende_gauche->size());
    EXPECT_GT(encre(legende.adjusted(2, 2, -2, -2)), 20) << "lignes de la légende";
    u_cotyva::remet_a_zero();
}
