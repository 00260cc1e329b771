#include "core/F_super.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_sections.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/d_couche.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "support/annee_ouverte.h"
#include "support/boites_scriptees.h"
#include "support/octets_enreg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string s(const QString &texte) { return texte.toStdString(); }

constexpr std::int32_t limite_x = 600000;
constexpr std::int32_t limite_y = 2400000;

// A section between two world points (metres).
enreg_section section(QByteArrayView voie, QByteArrayView feuille, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2)
{
    enreg_section r{};
    r.x_debut = x1;
    r.y_debut = y1;
    r.x_fin = x2;
    r.y_fin = y2;
    r.code_insee.affecte("123");
    r.voie.affecte(voie);
    r.feuille.affecte(feuille);
    r.largeur = 5.0f;
    EXPECT_TRUE(r.ecrit_longueur_km(0.5));
    r.code_etats.affecte(code_etats_nouvelle_section);
    return r;
}

enreg_commentaire commentaire(QByteArrayView texte)
{
    enreg_commentaire c{};
    c.commentaire.affecte(texte);
    return c;
}

// Three sheets at 10 metres a general-map pixel, shown at 3 m a pixel in a 600 x 450 image
// centred on general-map pixel (60, 55): map point (0, 0) at screen (100, 42). On the screen:
//   record 0, A1/01 "Route du lac": (133, 75) -> (466, 75)
//   record 1, A1/02 "Chemin":       (466, 75) -> (466, 375)
//   records 2 and 3, B7/01 "Rue haute", the last records of the file:
//                                   (133, 375) -> (300, 375) -> (433, 375)
class fenetre_zoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::divide = 10;
        u_cotyva::fonctions_procedures = &outils;

        const std::vector<enreg_section> sections = {
            section("A1", "01", 600100, 2399900, 601100, 2399900),
            section("A1", "02", 601100, 2399900, 601100, 2399000),
            section("B7", "01", 600100, 2399000, 600600, 2399000),
            section("B7", "01", 600600, 2399000, 601000, 2399000),
        };
        const std::vector<enreg_commentaire> commentaires = {
            commentaire("Route du lac"), commentaire("Chemin"), commentaire("Rue haute"), commentaire("")};
        dossier.ecrit("2020/sections.dat", octets_de(sections));
        dossier.ecrit("2020/commenta.dat", octets_de(commentaires));
        ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);

        fenetre = std::make_unique<Tfenetre_super_zoom>();
        fenetre->show();
        fenetre->resize(600 + largeur_barre_zoom, 450);
        ASSERT_EQ(fenetre->largeur_image, 600);
        ASSERT_EQ(fenetre->hauteur_image, 450);
        fenetre->initialise_ouverture(60, 55);
        fenetre->selection_sections_visibles(60, 55);
    }
    void TearDown() override
    {
        fenetre.reset();
        u_cotyva::remet_a_zero();
    }

    QColor pixel(int x, int y) const { return QColor(fenetre->Image_zoom->bitmap.pixel(x, y)); }
    const maillon_section *noeud(std::size_t k) const { return &u_cotyva::liste_sections.noeuds[k]; }
    std::vector<int> indices_couleur() const
    {
        std::vector<int> indices;
        for (const maillon_section &n : u_cotyva::liste_sections.noeuds)
            indices.push_back(n.indice_couleur);
        return indices;
    }
    // Picking for the sheets dialog, which holds the section files open meanwhile.
    void choix_de_feuille() const
    {
        const QString annee = dossier_annee_courante();
        ASSERT_TRUE(u_cotyva::fichier_sections.ouvre(annee, nom_fichier_sections, mode_fichier::lecture));
        ASSERT_TRUE(u_cotyva::fichier_commentaires.ouvre(annee, nom_fichier_commentaires, mode_fichier::lecture));
        fenetre->mode_zoom = mode_zoom_carte::choix_feuille;
        fenetre->bouton_curseurClick(curseur_selection);
    }
    static QString question(const char *voie, const char *feuille, const char *nom)
    {
        return QStringLiteral("VOIE  : %1\nFeuille n° : %2\n%3\nChoisir cette feuille ? ")
            .arg(QString::fromUtf8(voie), QString::fromUtf8(feuille), QString::fromUtf8(nom));
    }

    annee_ouverte base{limite_x, limite_y};
    const dossier_temporaire &dossier = base.dossier;
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> fenetre;
};

const QColor argent(0xC0, 0xC0, 0xC0);

} // namespace

TEST_F(fenetre_zoom, creation_et_ouverture)
{
    EXPECT_EQ(u_cotyva::couches_plan_zoom,
              (drapeaux_couches{false, false, false, true, true, true, true}));
    EXPECT_DOUBLE_EQ(fenetre->zoom, 10.0 / 3.0);
    EXPECT_EQ(s(fenetre->windowTitle()), "Zoom : 1 800 m x 1 350 m");
    // Shown in move mode, the overlay over the whole map, letting the mouse through.
    EXPECT_EQ(fenetre->curseur_image, curseur_deplacement);
    EXPECT_TRUE(fenetre->bouton_curseur2->isChecked());
    EXPECT_FALSE(fenetre->bouton_curseur1->isChecked());
    EXPECT_EQ(fenetre->Label_image_brouillon->canevas().size(), QSize(600, 450));
    EXPECT_EQ(fenetre->Label_image_brouillon->canevas().pixelColor(10, 10).alpha(), 0);
    EXPECT_TRUE(fenetre->Label_image_brouillon->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fenetre->liste_visible, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(u_cotyva::liste_sections.curseur, noeud(3));
    EXPECT_EQ(pixel(300, 75), argent);
    EXPECT_EQ(pixel(466, 225), argent);
}

TEST_F(fenetre_zoom, zoom_par_pas_jusqu_aux_limites)
{
    struct Cas { int tag; std::vector<double> zooms; std::vector<bool> encore; const char *titre; };
    const Cas cas[] = {
        {1, {6.67, 13.33, 26.67, 26.67}, {true, true, false, false}, "Zoom : 225 m x 169 m"},
        {2, {1.67, 0.83, 0.42, 0.42}, {true, true, false, false}, "Zoom : 14 400 m x 10 800 m"},
    };
    for (const Cas &c : cas) {
        fenetre->initialise_ouverture(60, 55);
        fenetre->selection_sections_visibles(60, 55);
        fenetre->zoom_change = false;
        QToolButton *bouton = c.tag == 1 ? fenetre->bouton_zoom_plus : fenetre->Bouton_zoom_moins;
        QToolButton *autre = c.tag == 1 ? fenetre->Bouton_zoom_moins : fenetre->bouton_zoom_plus;
        for (std::size_t k = 0; k < c.zooms.size(); ++k) {
            fenetre->ZoomClick(c.tag);
            EXPECT_NEAR(fenetre->zoom, c.zooms[k], 0.005) << c.tag << " " << k;
            EXPECT_EQ(bouton->isEnabled(), c.encore[k]) << c.tag << " " << k;
            EXPECT_TRUE(autre->isEnabled()) << c.tag << " " << k;
        }
        EXPECT_TRUE(fenetre->zoom_change);
        EXPECT_EQ(s(fenetre->windowTitle()), c.titre);
        EXPECT_EQ(fenetre->centre_x, 60);
    }
}

TEST_F(fenetre_zoom, glisser_deplace_le_centre)
{
    ASSERT_EQ(fenetre->curseur_image, curseur_deplacement);
    const QColor sous_la_souris = pixel(466, 225);
    ASSERT_EQ(sous_la_souris, argent);

    QTest::mousePress(fenetre->Image_zoom, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(fenetre->Image_zoom, QPoint(160, 130));
    // While it lasts, the picture follows the mouse.
    EXPECT_TRUE(fenetre->glisse);
    EXPECT_EQ(pixel(526, 255), sous_la_souris);
    EXPECT_EQ(pixel(466, 225), QColor(Qt::white));
    QTest::mouseRelease(fenetre->Image_zoom, Qt::LeftButton, {}, QPoint(160, 130));

    // 60 and 30 screen pixels at zoom 3.33: 18 and 9 general-map pixels.
    EXPECT_FALSE(fenetre->glisse);
    EXPECT_EQ(fenetre->centre_x, 42);
    EXPECT_EQ(fenetre->centre_y, 46);
    EXPECT_EQ(fenetre->section_choisie, nullptr);
    EXPECT_EQ(pixel(526, 255), argent);
    EXPECT_EQ(pixel(466, 225), QColor(Qt::white));
}

TEST_F(fenetre_zoom, survol_position_et_nom_de_feuille)
{
    QString position;
    fenetre->affiche_position_souris = [&](const QString &t) { position = t; };

    // The end of record 1: general-map pixel (109, 100), one pixel from it.
    fenetre->Image_zoomMouseMove(QPoint(466, 375));
    EXPECT_EQ(s(position), "601098\t2399000");
    EXPECT_TRUE(fenetre->Label_info_bulle->isVisibleTo(fenetre.get()));
    EXPECT_EQ(s(fenetre->Label_info_bulle->text()), "Chemin (A1 02)");
    EXPECT_EQ(fenetre->Label_info_bulle->pos(), QPoint(466, 357));

    fenetre->Image_zoomMouseMove(QPoint(550, 20)); // white
    EXPECT_FALSE(fenetre->Label_info_bulle->isVisibleTo(fenetre.get()));
    EXPECT_EQ(fenetre->section_choisie, nullptr); // hovering picks nothing

    // Leaving the map takes the position and the bubble away.
    fenetre->Image_zoomMouseMove(QPoint(466, 375));
    ASSERT_TRUE(fenetre->Label_info_bulle->isVisibleTo(fenetre.get()));
    QEvent sortie(QEvent::Leave);
    QCoreApplication::sendEvent(fenetre->Image_zoom, &sortie);
    EXPECT_EQ(s(position), "");
    EXPECT_FALSE(fenetre->Label_info_bulle->isVisibleTo(fenetre.get()));
}

// The tools are pictures at fixed places down the bar; a disabled one stays there, greyed.
TEST_F(fenetre_zoom, outils_en_pictogrammes_a_places_fixes)
{
    const QToolButton *outils[] = {fenetre->bouton_curseur1, fenetre->bouton_curseur2, fenetre->bouton_zoom_plus,
                                   fenetre->Bouton_zoom_moins, fenetre->bouton_cherche_nom_feuilles,
                                   fenetre->bouton_couches, fenetre->bouton_quitter};
    int y = 2;
    for (const QToolButton *b : outils) {
        EXPECT_TRUE(b->text().isEmpty()) << s(b->objectName());
        EXPECT_FALSE(b->icon().isNull()) << s(b->objectName());
        EXPECT_EQ(b->pos(), QPoint(2, y)) << s(b->objectName());
        y += largeur_barre_zoom;
    }
    // The dressing editor hides three of them: the others stay where they were.
    for (QToolButton *b : {fenetre->bouton_curseur1, fenetre->bouton_curseur2, fenetre->bouton_quitter})
        b->hide();
    EXPECT_EQ(fenetre->bouton_couches->pos(), QPoint(2, 2 + 5 * largeur_barre_zoom));

    while (fenetre->bouton_zoom_plus->isEnabled())
        fenetre->ZoomClick(1);
    EXPECT_TRUE(fenetre->bouton_zoom_plus->isVisible());
    const QIcon &icone = fenetre->bouton_zoom_plus->icon();
    EXPECT_NE(icone.pixmap(24, QIcon::Disabled).toImage(), icone.pixmap(24, QIcon::Normal).toImage());
}

TEST_F(fenetre_zoom, plan_requetes_transmet_le_clic)
{
    fenetre->mode_zoom = mode_zoom_carte::plan_requetes;
    fenetre->bouton_curseurClick(curseur_selection);
    fenetre->bouton_cherche_nom_feuilles->setChecked(true);
    std::vector<QPoint> clics;
    fenetre->clic_plan_requetes = [&](QWidget *source, Qt::MouseButton bouton, QPoint p) {
        EXPECT_EQ(source, fenetre->Image_zoom);
        EXPECT_EQ(bouton, Qt::LeftButton);
        clics.push_back(p);
    };

    QTest::mouseClick(fenetre->Image_zoom, Qt::LeftButton, {}, QPoint(466, 225));
    EXPECT_EQ(clics, (std::vector<QPoint>{{109, 55}}));
    EXPECT_FALSE(fenetre->bouton_cherche_nom_feuilles->isChecked());

    fenetre->Image_zoomMouseDown(Qt::RightButton, QPoint(466, 225));
    EXPECT_EQ(clics.size(), 1u);
    EXPECT_NEAR(fenetre->zoom, 6.67, 0.005);
}

TEST_F(fenetre_zoom, choix_de_feuille_confirme)
{
    choix_de_feuille();
    boites_scriptees script;
    script.attend(boites::genre::question, question("A1", "02", "Chemin"), boites::reponse::oui);

    fenetre->Image_zoomMouseDown(Qt::LeftButton, QPoint(466, 225));

    ASSERT_EQ(script.vues().size(), 1u);
    EXPECT_EQ(script.vues()[0].position, QPoint(20, 20));
    EXPECT_EQ(fenetre->result(), resultat_zoom_oui);
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(indices_couleur(), (std::vector<int>{13, 8, 13, 13}));
    EXPECT_EQ(fenetre->section_choisie, noeud(1));
    EXPECT_EQ(u_cotyva::liste_sections.curseur, noeud(1));
    EXPECT_EQ(u_cotyva::fichier_sections.position(), 1);
    EXPECT_EQ(u_cotyva::fichier_commentaires.position(), 1);
}

TEST_F(fenetre_zoom, choix_de_feuille_refuse)
{
    choix_de_feuille();
    boites_scriptees script;
    script.attend(boites::genre::question, question("B7", "01", "Rue haute"), boites::reponse::non);

    // On the sheet's second section: the sheet is that of its first record.
    fenetre->Image_zoomMouseDown(Qt::LeftButton, QPoint(366, 375));

    EXPECT_EQ(fenetre->result(), 0);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(indices_couleur(), (std::vector<int>{13, 13, 8, 8}));
    EXPECT_EQ(fenetre->section_choisie, noeud(2));
    // The sheet in colour 8 (green), a red square around its start.
    EXPECT_EQ(pixel(366, 375), palette_initiale()[8]);
    EXPECT_EQ(pixel(129, 371), QColor(Qt::red));
    EXPECT_EQ(pixel(136, 378), QColor(Qt::red));
}

// Nothing within reach of the click: the sheet of the section picked before, or of record 0.
TEST_F(fenetre_zoom, choix_loin_de_toute_section)
{
    choix_de_feuille();
    struct Cas { const char *nom; const maillon_section *avant; std::int32_t index_avant; QString question; };
    const Cas cas[] = {
        {"rien de choisi", nullptr, 0, question("A1", "01", "Route du lac")},
        {"choix precedent", noeud(3), 3, question("B7", "01", "Rue haute")},
    };
    for (const Cas &c : cas) {
        fenetre->selection_sections_visibles(-5000, -5000);
        fenetre->section_choisie = c.avant;
        fenetre->index_choisi = c.index_avant;
        boites_scriptees script;
        script.attend(boites::genre::question, c.question, boites::reponse::non);
        fenetre->Image_zoomMouseDown(Qt::LeftButton, QPoint(300, 225));
        EXPECT_EQ(script.vues().size(), 1u) << c.nom;
    }
}

TEST_F(fenetre_zoom, liste_triee_et_derniere_feuille_surlignee_entiere)
{
    fenetre->remplit_liste_feuilles();
    QStringList lignes;
    for (int k = 0; k < fenetre->ListBox_nom_feuille->count(); ++k)
        lignes << fenetre->ListBox_nom_feuille->item(k)->text();
    EXPECT_EQ(s(lignes.join(u'|')), "Chemin (A1 02)|Route du lac (A1 01)|Rue haute (B7 01)");

    fenetre->bouton_cherche_nom_feuilles->click();
    EXPECT_TRUE(fenetre->ListBox_nom_feuille->isVisible());
    EXPECT_FALSE(fenetre->bouton_curseur2->isChecked());
    fenetre->ListBox_nom_feuille->setCurrentRow(2);
    fenetre->ListBox_nom_feuilleClick();

    // Centred on the sheet's start (100 m, 1000 m): map (0, 0) now at screen (267, -108);
    // the sheet's line is at y 225, from x 300 to 600.
    EXPECT_EQ(fenetre->centre_x, 10);
    EXPECT_EQ(fenetre->centre_y, 100);
    EXPECT_EQ(fenetre->section_choisie, noeud(2));
    EXPECT_FALSE(u_cotyva::fichier_sections.ouvert()); // opened for the click only
    // Both sections, the file's last one too: red at width 5 around silver at width 3.
    for (const int x : {383, 533}) {
        EXPECT_EQ(pixel(x, 225), argent) << x;
        EXPECT_EQ(pixel(x, 223), QColor(Qt::red)) << x;
        EXPECT_EQ(pixel(x, 227), QColor(Qt::red)) << x;
    }

    // A zoom keeps the sheet shown: at 6 m a pixel its last section runs from x 383 to 449.
    fenetre->ZoomClick(2);
    int rouges = 0;
    for (int y = 215; y < 235; ++y)
        rouges += pixel(420, y) == QColor(Qt::red);
    EXPECT_GT(rouges, 0);
}

// The layer button opens the layer dialog on the zoom map; its "Ok" redraws the zoom map
// with the new flags. While a dressing layer is edited its box cannot be changed.
TEST_F(fenetre_zoom, controle_des_couches)
{
    // A road of the roads layer across the image at y 225 (550 m).
    u_cotyva::listes_couches_ign[type_couche::routes - 1] = {{0, 550, 1500, 550, -1}};
    fenetre->selection_sections_visibles(60, 55);
    ASSERT_EQ(pixel(200, 225), QColor(Qt::white));

    fenetre->mode_zoom = mode_zoom_carte::habillage;
    fenetre->couche_habillage_editee = type_habillage::voies;
    bool vu = false;
    QTimer::singleShot(0, [&] {
        auto *dialogue = qobject_cast<Tdialogue_controle_couches *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        vu = true;
        EXPECT_EQ(dialogue->mode(), mode_couches::plan_zoom);
        EXPECT_FALSE(dialogue->CheckBox_texte_voies->isEnabled());
        EXPECT_TRUE(dialogue->CheckBox_texte_lieux->isEnabled());
        dialogue->CheckBox_routes_ign->setChecked(true);
        dialogue->bouton_ok->click();
    });
    fenetre->bouton_couches->click();

    EXPECT_TRUE(vu);
    EXPECT_TRUE(u_cotyva::couches_plan_zoom[couche::routes_ign]);
    EXPECT_EQ(pixel(200, 225), QColor(128, 128, 128));
}

TEST_F(fenetre_zoom, fermeture)
{
    // The quit button hidden (field entry), a close request is refused while the program runs.
    fenetre->bouton_quitter->hide();
    EXPECT_FALSE(fenetre->close());
    EXPECT_TRUE(fenetre->isVisible());

    fenetre->bouton_quitter->show();
    EXPECT_TRUE(fenetre->close());
    EXPECT_FALSE(fenetre->isVisible());

    fenetre->show();
    fenetre->bouton_quitter->click();
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(fenetre->result(), resultat_zoom_ok);
}
