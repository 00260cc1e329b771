// The dressing editor over the zoom map: opening from the main window's command, the mouse on
// the objects (drag, hit-test, pass-through to the map), the editing commands, and the quit
// that saves or not, reloads the layer and redraws the general map.

#include "cartography/D_habill.h"
#include "cartography/d_symboles.h"
#include "cartography/import_communes.h"
#include "habillage_essai.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/caractere_interdit.h"
#include "base/fichiers_couches.h"
#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "platform/boites_qt.h"
#include "platform/fichier_ini.h"
#include "platform/operations_fichier.h"
#include "base/fichiers_donnees.h"
#include "queries/F_requet.h"
#include "utility/extraction_commune.h"

#include "support/champ_packe.h"
#include "support/annee_ouverte.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/octets_enreg.h"
#include "support/programme_temporaire.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QTableWidget>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t limite_x = 600000;
constexpr std::int32_t limite_y = 2400000;

enreg_section section(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    enreg_section r{};
    r.x_debut = x1;
    r.y_debut = y1;
    r.x_fin = x2;
    r.y_fin = y2;
    r.code_insee.affecte("123");
    r.voie.affecte("A1");
    r.feuille.affecte("01");
    r.largeur = 5.0f;
    EXPECT_TRUE(r.ecrit_longueur_km(0.5));
    r.code_etats.affecte(code_etats_nouvelle_section);
    r.code_etats.caracteres[0] = '1'; // network class 1
    return r;
}

// A base at 10 metres a general-map pixel whose road-names layer holds three names around
// the middle of the general map (world 606400, 2395650), the editor opened on it at
// 3 metres a screen pixel.
class editeur_habillage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::divide = 10;
        u_cotyva::maxix = 1280;
        u_cotyva::maxiy = 870;
        u_cotyva::fonctions_procedures = &outils;
        copie_palette();
        dossier.ecrit("configur.ini", "[habillage voies]\r\nfonte=Liberation Sans,6,1,0,0,0,16711935\r\n"
                                      "coeff_fonte=1.5\r\n");
        dossier.ecrit("2020/sections.dat", octets_de(std::vector<enreg_section>{
                                               section(606000, 2395650, 606800, 2395650)}));
        dossier.ecrit("2020/commenta.dat", octets_de(std::vector<enreg_commentaire>{enreg_commentaire{}}));
        ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
        dossier.ecrit("2020/h_voies.dat", octets_de(fichier));

        carte = std::make_unique<Tfenetre_super_zoom>();
        fenetre_super_zoom = carte.get();
        carte->initialise_ouverture(640, 435);
        ouvre_habillage_texte(&principale, type_habillage::voies);
        editeur = dialogue_habille_texte;
        ASSERT_TRUE(editeur);
    }
    void TearDown() override
    {
        delete dialogue_habille_texte;
        fenetre_super_zoom = nullptr;
        carte.reset();
        u_cotyva::fonctions_procedures = nullptr;
    }

    objet_habillage &objet(int i) { return editeur->couche.objets[std::size_t(i)]; }
    // A point on the text of object i (angle 0: just right of and below its anchor).
    QPoint sur_texte(int i) { return objet(i).ancre() + QPoint(3, 3); }

    const std::vector<enreg_habillage> fichier{enreg(606400, 2395650, "Rue du Moulin"),
                                               enreg(606100, 2395900, "Impasse", 900),
                                               enreg(606700, 2395400, "Chemin")};
    annee_ouverte base{limite_x, limite_y};
    const dossier_temporaire &dossier = base.dossier;
    t_fonctions_procedures outils;
    QWidget principale;
    std::unique_ptr<Tfenetre_super_zoom> carte;
    Tdialogue_habille_texte *editeur = nullptr;
};

} // namespace

TEST_F(editeur_habillage, ouverture)
{
    EXPECT_EQ(editeur->Panel_titre->text(), "Habillage texte Voies");
    EXPECT_EQ(carte->mode_zoom, mode_zoom_carte::habillage);
    EXPECT_FALSE(u_cotyva::couches_plan_zoom[couche::textes_voies]);
    EXPECT_TRUE(carte->isVisible());
    EXPECT_TRUE(editeur->isVisible());
    EXPECT_TRUE(principale.isHidden());
    EXPECT_TRUE(carte->bouton_quitter->isHidden());
    EXPECT_EQ(editeur->Edit_n_label->text(), "3/1400");
    EXPECT_EQ(editeur->ComboBox_coeff_fonte->currentText(), "1.5");
    EXPECT_EQ(editeur->ComboBox_orientatio->count(), 73);
    EXPECT_FALSE(editeur->BitBtn_import_txt->isEnabled()); // layer 1 only
    EXPECT_TRUE(editeur->Panel_texte->isHidden());
    // The stored height times the zoom factor, bold from the file.
    EXPECT_EQ(editeur->fonte.hauteur, 20);
    EXPECT_TRUE(editeur->fonte.styles[0]);
    // The middle of the general map is the middle of the image.
    const QSize image = editeur->taille_carte();
    EXPECT_LE((objet(0).ancre() - QPoint(image.width() / 2, image.height() / 2)).manhattanLength(), 2);
    EXPECT_TRUE(objet(0).visible_carte);
    // The map drawn at the size the window took when shown: the road across the middle.
    ASSERT_EQ(carte->Image_zoom->bitmap.size(), image);
    EXPECT_NE(carte->Image_zoom->bitmap.pixelColor(image.width() / 2, objet(0).ancre().y()), QColor(Qt::white));
}

TEST_F(editeur_habillage, glisser_un_texte_puis_enregistrer)
{
    // Pressed on the text of the road name that lies under the wide box of another.
    const QPoint depart = sur_texte(2);
    ASSERT_TRUE(objet(1).boite.contains(depart) || objet(0).boite.contains(depart));
    QTest::mousePress(editeur->calque, Qt::LeftButton, {}, depart);
    EXPECT_EQ(editeur->objet_courant, 2);
    EXPECT_FALSE(editeur->Panel_texte->isHidden());
    EXPECT_EQ(editeur->Edit_texte->text(), "Chemin");
    QTest::mouseMove(editeur->calque, depart + QPoint(30, -21));
    QTest::mouseRelease(editeur->calque, Qt::LeftButton, {}, depart + QPoint(30, -21));
    // (606700, 2395400) sits on pixel (2233, 1533) from the frame's corner: moved to
    // (2263, 1512), 90 m east and 63 m north of it.
    EXPECT_EQ(objet(2).X, 606789);
    EXPECT_EQ(objet(2).Y, 2395464);

    // Turned and retyped.
    editeur->ComboBox_orientatio->setCurrentIndex(2);
    editeur->ComboBox_orientatioChange();
    QTest::keyClicks(editeur->Edit_texte, " haut");
    EXPECT_EQ(objet(2).texte, "Chemin haut");
    EXPECT_EQ(objet(2).angle, 100);

    boites_scriptees boites;
    boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::oui);
    editeur->bouton_quitterClick();
    EXPECT_FALSE(principale.isHidden());
    EXPECT_FALSE(carte->isVisible());
    EXPECT_TRUE(u_cotyva::couches_plan_zoom[couche::textes_voies]);

    std::vector<enreg_habillage> relus;
    ASSERT_FALSE(lit_habillage(base.dossier.chemin("2020") + u'/', type_habillage::voies, relus));
    ASSERT_EQ(relus.size(), 3u);
    EXPECT_EQ(valeur_de(relus[2].X), 606789);
    EXPECT_EQ(valeur_de(relus[2].Y), 2395464);
    EXPECT_EQ(valeur_de(relus[2].angle), 100);
    EXPECT_EQ(relus[2].texte.octets(), "Chemin haut");
    // The font keys: the shown height back over the zoom factor, the coefficient kept.
    const fichier_ini configur(dossier.chemin("configur.ini"));
    EXPECT_EQ(configur.lit(u"habillage voies", u"fonte"), "Liberation Sans,6,1,0,0,0,16711935");
    EXPECT_EQ(configur.lit(u"habillage voies", u"coeff_fonte"), "1.5");
    // The layer in memory again, and on the general map.
    ASSERT_EQ(u_cotyva::listes_habillage[type_habillage::voies - 1].size(), 3u);
    EXPECT_EQ(valeur_de(u_cotyva::listes_habillage[type_habillage::voies - 1][2].X), 606789);
}

TEST_F(editeur_habillage, enregistrement_en_echec_garde_l_editeur_ouvert)
{
    const QByteArray avant = dossier.lit("2020/h_voies.dat");
    objet(0).texte = "Rue changée";
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::oui)
            .attend(boites::genre::erreur,
                    message_echec_ecriture(chemin_habillage(dossier.chemin("2020") + u'/', type_habillage::voies)));
        operations_fichier::panne_a(1);
        editeur->bouton_quitterClick();
        operations_fichier::panne_a(0);
    }
    // Nothing lost: the file as it was, the edits still on the map.
    EXPECT_EQ(dossier.lit("2020/h_voies.dat"), avant);
    EXPECT_EQ(dialogue_habille_texte, editeur);
    EXPECT_TRUE(editeur->isVisible());
    EXPECT_TRUE(principale.isHidden());
    EXPECT_EQ(objet(0).texte, "Rue changée");

    // The window manager's close asks the same question.
    boites_scriptees boites;
    boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::non);
    editeur->close();
    EXPECT_FALSE(principale.isHidden());
    EXPECT_FALSE(carte->isVisible());
}

TEST_F(editeur_habillage, quitter_sans_enregistrer_recharge_la_couche)
{
    const QByteArray avant = dossier.lit("2020/h_voies.dat");
    u_cotyva::listes_habillage[type_habillage::voies - 1].clear();
    editeur->objet_enfonce(0, sur_texte(0));
    editeur->objet_relache();
    editeur->bouton_effaceClick();
    EXPECT_TRUE(editeur->Panel_texte->isHidden());
    EXPECT_EQ(objet_sous(editeur->couche.objets, sur_texte(0)) == 0, false);

    boites_scriptees boites;
    boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::non);
    editeur->bouton_quitterClick();
    EXPECT_EQ(dossier.lit("2020/h_voies.dat"), avant);
    EXPECT_EQ(u_cotyva::listes_habillage[type_habillage::voies - 1].size(), 3u);
    EXPECT_FALSE(principale.isHidden());
}

TEST_F(editeur_habillage, la_souris_hors_des_objets_va_a_la_carte)
{
    // The map pans under a drag that starts away from every object.
    QPoint vide(5, 5);
    ASSERT_EQ(objet_sous(editeur->couche.objets, vide), -1);
    const std::int32_t cx = carte->centre_x;
    QTest::mousePress(editeur->calque, Qt::LeftButton, {}, vide);
    QTest::mouseMove(editeur->calque, vide + QPoint(60, 0));
    QTest::mouseRelease(editeur->calque, Qt::LeftButton, {}, vide + QPoint(60, 0));
    EXPECT_EQ(carte->centre_x, cx - 18); // 60 pixels at zoom 10/3
    // The objects follow the map.
    EXPECT_EQ(objet(0).ancre().x(), editeur->taille_carte().width() / 2 + 60);
}

TEST_F(editeur_habillage, liste_des_voies_surligne_la_voie)
{
    Tfenetre_requetes requetes;
    fenetre_requetes = &requetes;
    dossier.ecrit("2020/fichvoie.dat", "A1   \r\nB2   \r\n");
    editeur->ComboBox_voies->addItems({"A1", "B2"});
    const auto indice = [] { return u_cotyva::liste_sections.noeuds[0].indice_couleur; };
    editeur->ComboBox_voies->setCurrentIndex(1);
    editeur->ComboBox_voiesChange();
    const std::uint8_t autre_voie = indice();
    editeur->ComboBox_voies->setCurrentIndex(0);
    editeur->ComboBox_voiesChange();
    EXPECT_EQ(u_cotyva::type_requete, type_vue::criteres_multiples);
    EXPECT_EQ(requetes.nom_voie_requete, "A1");
    EXPECT_NE(indice(), autre_voie);
    fenetre_requetes = nullptr;
}

TEST_F(editeur_habillage, nouveau_texte_et_limite)
{
    editeur->bouton_nouveauClick();
    EXPECT_EQ(editeur->Edit_n_label->text(), "4/1400");
    EXPECT_EQ(editeur->objet_courant, 3);
    EXPECT_EQ(objet(3).ancre(), position_nouvel_objet);
    EXPECT_TRUE(editeur->Edit_texte->isEnabled());
    // A character the record cannot hold is refused where typed.
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_caractere_interdit(u"\u0100", bulle_libelle_texte));
        QTest::keyClicks(editeur->Edit_texte, QStringLiteral("Rue "));
        QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0100"));
        QCoreApplication::sendEvent(editeur->Edit_texte, &touche);
    }
    EXPECT_EQ(objet(3).texte, "Rue ");

    while (editeur->couche.objets.size() < 1400)
        editeur->couche.objets.push_back(objet(0));
    boites_scriptees boites;
    boites.attend(boites::genre::information, message_limite_etiquettes);
    editeur->bouton_nouveauClick();
    EXPECT_EQ(editeur->couche.objets.size(), 1400u);
}

TEST_F(editeur_habillage, dialogue_des_fontes_garde_le_nom_de_la_face)
{
    // Arial is not installed here: the dialog shows its nearest face.
    outils.fonte_travail.setFamily(QStringLiteral("Arial"));
    QTimer::singleShot(0, [] {
        auto *dialogue = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialogue);
        dialogue->accept();
    });
    editeur->bouton_fonteClick();
    EXPECT_EQ(outils.fonte_travail.family(), "Arial");
    EXPECT_EQ(outils.fonte_travail.pixelSize(), 20);
}

TEST_F(editeur_habillage, fonte_changee_gardee_apres_zoom)
{
    QFont choisie(QStringLiteral("Liberation Serif"));
    choisie.setPixelSize(30);
    editeur->choisit_fonte = [&](const QFont &, const QColor &) {
        return std::optional(std::pair{choisie, QColor(Qt::blue)});
    };
    editeur->bouton_fonteClick();
    EXPECT_FALSE(editeur->fonte.styles[0]);
    EXPECT_EQ(objet(0).fonte.family(), "Liberation Serif");
    EXPECT_EQ(objet(0).fonte.pixelSize(), 45); // coefficient 1.5
    carte->ZoomClick(1);
    // Bold stays removed though the file still says bold; the height follows the zoom.
    EXPECT_FALSE(objet(0).fonte.bold());
    EXPECT_EQ(editeur->fonte.hauteur, 60);
    EXPECT_EQ(objet(0).couleur_texte, QColor(Qt::blue));
}

TEST_F(editeur_habillage, un_texte_long_montre_entier_la_saisie_limitee_a_25)
{
    // 27 bytes, as the import or another program may store: shown whole, and one BackSpace
    // takes off one character.
    objet(1).texte = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!";
    ASSERT_EQ(objet(1).texte.size(), capacite_texte_habillage);
    editeur->objet_enfonce(1, objet(1).ancre());
    editeur->objet_relache();
    EXPECT_EQ(editeur->Edit_texte->text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ!");
    QTest::keyClick(editeur->Edit_texte, Qt::Key_End);
    QTest::keyClick(editeur->Edit_texte, Qt::Key_Backspace);
    EXPECT_EQ(objet(1).texte, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Typing never makes a text longer than 25, nor a longer one longer.
    QTest::keyClicks(editeur->Edit_texte, "+");
    EXPECT_EQ(objet(1).texte, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::keyClick(editeur->Edit_texte, Qt::Key_Home);
    QTest::keyClick(editeur->Edit_texte, Qt::Key_Delete);
    EXPECT_EQ(objet(1).texte, "BCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(editeur->Edit_texte->cursorPosition(), 0);
    QTest::keyClicks(editeur->Edit_texte, "+");
    EXPECT_EQ(objet(1).texte, "BCDEFGHIJKLMNOPQRSTUVWXYZ");

    // Another object: the field takes 25 characters again.
    editeur->objet_enfonce(2, objet(2).ancre());
    editeur->objet_relache();
    EXPECT_EQ(editeur->Edit_texte->text(), "Chemin");
    QTest::keyClick(editeur->Edit_texte, Qt::Key_End);
    QTest::keyClicks(editeur->Edit_texte, " des Grandes Prairies du Val");
    EXPECT_EQ(objet(2).texte, "Chemin des Grandes Prairi");

    // The saved file holds the texts as they are, 27 bytes kept.
    objet(0).texte = "Rue du Moulin de la Roche!";
    objet(0).texte += 'x';
    boites_scriptees boites;
    boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::oui);
    editeur->bouton_quitterClick();
    std::vector<enreg_habillage> relus;
    ASSERT_FALSE(lit_habillage(base.dossier.chemin("2020") + u'/', type_habillage::voies, relus));
    ASSERT_EQ(relus.size(), 3u);
    EXPECT_EQ(relus[0].texte.octets(), "Rue du Moulin de la Roche!x");
    EXPECT_EQ(relus[1].texte.octets(), "BCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// The map had the keyboard (the user clicked it): a press on an object gives it to the text.
TEST_F(editeur_habillage, appui_sur_un_objet_donne_le_clavier_au_texte)
{
    // Activation takes a round trip to the display server (and its window manager).
    const auto active = [](QWidget *fenetre) {
        for (int i = 0; i < 200 && QApplication::activeWindow() != fenetre; ++i)
            QTest::qWait(10);
        return QApplication::activeWindow() == fenetre;
    };
    carte->activateWindow();
    ASSERT_TRUE(active(carte.get()));
    carte->Image_zoom->setFocus();
    QTest::mousePress(editeur->calque, Qt::LeftButton, {}, sur_texte(0));
    QTest::mouseRelease(editeur->calque, Qt::LeftButton, {}, sur_texte(0));
    EXPECT_TRUE(active(editeur));
    EXPECT_EQ(QApplication::focusWidget(), editeur->Edit_texte);
    // The keys typed then go to the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " bis");
    EXPECT_EQ(objet(0).texte, "Rue du Moulin bis");
}

// A whole base: a road name added and dragged in the editor, saved, is on the general map
// and goes with its commune into Carvodex's extraction.
TEST(habillage_base_complete, nom_enregistre_sur_le_plan_general_et_dans_l_extraction)
{
    programme_temporaire programme("", true);
    const base_fabriquee base;
    base.rend_courante();
    t_fonctions_procedures outils;
    u_cotyva::fonctions_procedures = &outils;
    copie_palette();
    ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
    ASSERT_FALSE(memorise_dessin_texte(1, 4));
    const QString configur = base.chemin() + "/configur.ini";
    const auto communes = extraction_commune::communes(fichier_ini(configur));
    ASSERT_GE(communes.size(), 2u);
    extraction_commune::sections_commune lues;
    ASSERT_FALSE(extraction_commune::lit_sections_commune(base.dossier_annee(), communes[1], lues));
    const QPoint cible((lues.boite.xmin + lues.boite.xmax) / 2, (lues.boite.ymin + lues.boite.ymax) / 2);
    const std::size_t avant = u_cotyva::listes_habillage[type_habillage::voies - 1].size();

    Tfenetre_super_zoom carte;
    fenetre_super_zoom = &carte;
    carte.initialise_ouverture(u_cotyva::maxix / 2, u_cotyva::maxiy / 2);
    QWidget principale;
    ouvre_habillage_texte(&principale, type_habillage::voies);
    Tdialogue_habille_texte *editeur = dialogue_habille_texte;
    ASSERT_TRUE(editeur);
    carte.selection_sections_visibles((cible.x() - u_cotyva::limite_x) / u_cotyva::divide,
                                      (u_cotyva::limite_y - cible.y()) / u_cotyva::divide);
    editeur->bouton_nouveauClick();
    QTest::keyClicks(editeur->Edit_texte, "Rue Neuve");
    const objet_habillage &neuf = editeur->couche.objets.back();
    const QPoint depart = neuf.ancre() + QPoint(3, 3);
    const QPoint arrivee = depart + editeur->placement().ecran(cible.x(), cible.y()) - neuf.ancre();
    QTest::mousePress(editeur->calque, Qt::LeftButton, {}, depart);
    QTest::mouseMove(editeur->calque, arrivee);
    QTest::mouseRelease(editeur->calque, Qt::LeftButton, {}, arrivee);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::oui);
        editeur->bouton_quitterClick();
    }
    fenetre_super_zoom = nullptr;

    // On the general map: its pixels change when the name is left out.
    const auto &voies = u_cotyva::listes_habillage[type_habillage::voies - 1];
    ASSERT_EQ(voies.size(), avant + 1);
    EXPECT_EQ(voies.back().texte.octets(), "Rue Neuve");
    EXPECT_LE(std::abs(voies.back().X - cible.x()) + std::abs(voies.back().Y - cible.y()), 2 * u_cotyva::divide);
    ASSERT_TRUE(u_cotyva::couches_plan_general[couche::textes_voies]);
    const QImage avec = u_cotyva::image_carto.copy();
    u_cotyva::listes_habillage[type_habillage::voies - 1].pop_back();
    oublie_textes_carte_generale();
    dessine_carte_generale();
    EXPECT_NE(avec, u_cotyva::image_carto);

    const extraction_commune::resultat r = extraction_commune::extrait(
        u_cotyva::chemin_ini_programme, {base.dossier_annee(), configur, base.parametres().titre}, communes[1],
        lues, {communes[1].nom, programme.dossier.chemin(), "extrait"}, base.parametres().annee,
        [](const QString &) {});
    ASSERT_TRUE(r.creee);
    std::vector<enreg_habillage> extraits;
    ASSERT_FALSE(lit_habillage(r.creee->chemin_application + r.creee->annee + u'/', type_habillage::voies, extraits));
    EXPECT_TRUE(std::any_of(extraits.begin(), extraits.end(),
                            [](const enreg_habillage &e) { return e.texte.octets() == "Rue Neuve"; }));
    u_cotyva::fonctions_procedures = nullptr;
}

namespace {

// A base at 10 metres a general-map pixel whose dressing layer `type` (file `fichier`) holds
// `objets`, the editor opened on that layer over the zoom map.
struct editeur_sur_une_couche
{
    editeur_sur_une_couche(int type, const QString &fichier, const std::vector<enreg_habillage> &objets)
    {
        u_cotyva::divide = 10;
        u_cotyva::maxix = 1280;
        u_cotyva::maxiy = 870;
        u_cotyva::fonctions_procedures = &outils;
        copie_palette();
        base.dossier.ecrit(fichier, octets_de(objets));
        fenetre_super_zoom = &carte;
        carte.initialise_ouverture(640, 435);
        ouvre_habillage_texte(&principale, type);
        editeur = dialogue_habille_texte;
    }
    ~editeur_sur_une_couche()
    {
        delete editeur;
        fenetre_super_zoom = nullptr;
        u_cotyva::fonctions_procedures = nullptr;
    }

    annee_ouverte base{limite_x, limite_y};
    t_fonctions_procedures outils;
    Tfenetre_super_zoom carte;
    QWidget principale;
    Tdialogue_habille_texte *editeur = nullptr;
};

} // namespace

// Notes the window that owns each box, then lets the scripted boxes answer.
class proprietaires_des_boites : public boites::repondeur
{
public:
    explicit proprietaires_des_boites(std::vector<QWidget *> &vus)
        : vus_(vus), suivant_(boites::installe_repondeur(this))
    {
    }
    ~proprietaires_des_boites() override { boites::installe_repondeur(suivant_); }
    boites::reponse repond(const boites::boite &b) override
    {
        vus_.push_back(fenetre_de_travail());
        return suivant_->repond(b);
    }

private:
    std::vector<QWidget *> &vus_;
    boites::repondeur *suivant_;
};

TEST(habillage_import, communes_importees_jusqu_a_la_ligne_fautive)
{
    editeur_sur_une_couche ouvert(type_habillage::communes, "2020/h_commun.dat",
                                  {enreg(606000, 2395000, "Aubagne")});
    Tdialogue_habille_texte *editeur = ouvert.editeur;
    ASSERT_TRUE(editeur);
    const QString fichier = ouvert.base.dossier.ecrit(
        "communes.txt", "1\t\"Aubagne\"\tx\tx\t606100\t2395100\r\n2\t\"Cassis\"\tx\tx\t606200\t2395200\r\n"
                        "3\t\"La Ciotat\"\tx\tx\t6063OO\t2395300\r\n4\t\"Roquefort\"\tx\tx\t606400\t2395400\r\n");
    EXPECT_TRUE(editeur->BitBtn_import_txt->isEnabled());
    // The file dialog closes leaving no active window, as the window manager gives the focus
    // back later: the boxes that follow are still owned by the editor, over the map.
    editeur->choisit_fichier_import = [&] {
        QApplication::setActiveWindow(nullptr);
        return fichier;
    };
    std::vector<QWidget *> proprietaires;
    {
        boites_scriptees boites;
        proprietaires_des_boites vus(proprietaires);
        boites.attend(boites::genre::information, message_annonce_import_communes)
            .attend(boites::genre::question, question_import_lambert93, boites::reponse::non)
            .attend(boites::genre::erreur, message_import_nombre(fichier, 3, "6063OO"));
        editeur->BitBtn_import_txtClick();
    }
    ASSERT_EQ(proprietaires.size(), 3u);
    EXPECT_EQ(proprietaires[1], editeur); // the question
    EXPECT_EQ(proprietaires[2], editeur); // the faulty line
    // Aubagne is in the layer already; Cassis came before the faulty line.
    ASSERT_EQ(editeur->couche.objets.size(), 2u);
    EXPECT_EQ(editeur->couche.objets[1].texte, "Cassis");
    EXPECT_EQ(valeur_de(editeur->couche.objets[1].X), 606200);
    EXPECT_EQ(editeur->Edit_n_label->text(), "2/1400");
}

TEST(dialogue_symboles, grille_et_texte)
{
    EXPECT_EQ(caractere_case_symbole(0, 0), QChar(u' '));
    EXPECT_EQ(caractere_case_symbole(15, 5), QChar(char16_t(127)));
    EXPECT_EQ(caractere_case_symbole(1, 2), QChar(u'A'));
    struct Cas { const char *texte; int curseur; const char *attendu; int apres; };
    const Cas cas[] = {{"", 0, "A", 1}, {"xyz", 0, "A", 1}, {"xyz", 1, "xAyz", 2}, {"xyz", 3, "xyzA", 4}};
    for (const Cas &c : cas) {
        int curseur = c.curseur;
        EXPECT_EQ(texte_apres_clic_symbole(QString::fromLatin1(c.texte), curseur, u'A'), c.attendu) << c.texte;
        EXPECT_EQ(curseur, c.apres) << c.texte;
    }

    Tdialogue_symboles d;
    EXPECT_EQ(d.windowTitle(), "Table des symboles");
    EXPECT_EQ(d.ComboBox_taille->count(), 1000);
    d.zoom = 2.0;
    d.hauteur_fonte = 24;
    d.show();
    // No size yet: the layer font's height over the zoom.
    EXPECT_EQ(d.ComboBox_taille->currentText(), "12");
    d.Edit_libelle->setCursorPosition(0);
    d.StringGrid_symbolesClick(2, 1);
    d.StringGrid_symbolesClick(2, 2);
    EXPECT_EQ(d.Edit_libelle->text(), "AB");
    d.ShapeMouseDown(20);
    EXPECT_EQ(d.couleur, 20);
    d.selectionne_caractere(u'B');
    EXPECT_EQ(d.StringGrid_symboles->currentRow(), 2);
    EXPECT_EQ(d.StringGrid_symboles->currentColumn(), 2);
}

TEST(habillage_symboles, double_clic_ouvre_la_table_a_la_taille_du_symbole)
{
    enreg_habillage symbole = enreg(606400, 2395650, "H");
    symbole.taille = 12;
    symbole.couleur = 8;
    editeur_sur_une_couche ouvert(type_habillage::symboles, "2020/h_symbol.dat", {symbole});
    Tdialogue_habille_texte *editeur = ouvert.editeur;
    ASSERT_TRUE(editeur);
    ASSERT_TRUE(editeur->dialogue_symboles);
    EXPECT_TRUE(editeur->bouton_fonte->isHidden());

    QString taille_montree;
    QTimer::singleShot(0, [&] {
        Tdialogue_symboles &d = *editeur->dialogue_symboles;
        taille_montree = d.ComboBox_taille->currentText();
        EXPECT_EQ(d.StringGrid_symboles->currentRow(), 2);
        d.ComboBox_taille->setCurrentIndex(19);
        d.ShapeMouseDown(21);
        d.StringGrid_symbolesClick(2, 1); // after the caret: "HA" or "AH"
        d.bouton_appliquer->click();
    });
    editeur->objet_double_clic(0);
    EXPECT_EQ(taille_montree, "12");
    const objet_habillage &o = editeur->couche.objets[0];
    EXPECT_EQ(valeur_de(o.taille), 20);
    EXPECT_EQ(o.couleur, 21);
    EXPECT_EQ(o.texte.size(), 2);
    EXPECT_EQ(editeur->taille_symbole, 20);
    EXPECT_EQ(editeur->couleur_symbole, 21);
    // A new symbol takes them.
    editeur->bouton_nouveauClick();
    EXPECT_EQ(editeur->couche.objets.back().couleur, 21);
    EXPECT_GE(editeur->couche.objets.back().taille, 20);
}

// A character the code page lacks is refused where typed, as in the other layers' text
// field: the symbol keeps its text, and the save keeps the symbol.
TEST(habillage_symboles, caractere_hors_page_de_code_refuse)
{
    enreg_habillage symbole = enreg(606400, 2395650, "H");
    symbole.taille = 12;
    editeur_sur_une_couche ouvert(type_habillage::symboles, "2020/h_symbol.dat",
                                  {symbole, enreg(606500, 2395650, "AB")});
    Tdialogue_habille_texte *editeur = ouvert.editeur;
    ASSERT_TRUE(editeur);
    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, message_caractere_interdit(u"\u03A9", bulle_libelle_texte));
        QString texte_apres;
        QTimer::singleShot(0, [&] {
            Tdialogue_symboles &d = *editeur->dialogue_symboles;
            QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u03A9"));
            QCoreApplication::sendEvent(d.Edit_libelle, &touche);
            texte_apres = d.Edit_libelle->text();
            d.bouton_appliquer->click();
        });
        editeur->objet_double_clic(0);
        EXPECT_EQ(texte_apres, "H");
    }
    EXPECT_EQ(editeur->couche.objets[0].texte, "H");

    boites_scriptees boites;
    boites.attend(boites::genre::question, question_sauvegarde_habillage, boites::reponse::oui);
    editeur->bouton_quitterClick();
    std::vector<enreg_habillage> relus;
    ASSERT_FALSE(lit_habillage(ouvert.base.dossier.chemin("2020") + u'/', type_habillage::symboles, relus));
    ASSERT_EQ(relus.size(), 2u);
    EXPECT_EQ(relus[0].texte.octets(), "H");
}
