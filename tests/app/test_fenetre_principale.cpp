/*
 * Builds the real main window, and the about box over it, in a throwaway program folder, then
 * checks files on disk, menus, buttons, painting and closing rules. The program's state sits in
 * static members of u_cotyva that outlast a test, so each test resets them before and after,
 * mostly through programme_neuf. The folder comes first, then the expected message boxes, then the
 * window, whose constructor reads and writes the folder and may raise a box. The last test
 * exercises the close guard on a bare widget instead.
 */
#include "app/F_princi.h"
#include "core/D_apropo.h"
#include "core/U_fonpro.h"
#include "core/conversion_coordonnees.h"
#include "core/u_cotyva.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/lanceur_enregistreur.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A program folder of its own, with or without the symbol font, as the program block
// leaves it before the main window is created.
struct programme_neuf
{
    // Resets the globals before setting the start folder, so that the reset cannot undo the
    // assignment. It must be built before the window, which looks for its files in that folder
    // during construction.
    explicit programme_neuf(bool avec_police = true)
    {
        u_cotyva::remet_a_zero();
        u_cotyva::repertoire_depart = dossier.chemin();
        if (avec_police)
            QFile::copy(QStringLiteral(CARVOLAN_RESSOURCES "/carvolan.ttf"), dossier.chemin("carvolan.ttf"));
    }
    ~programme_neuf() { u_cotyva::remet_a_zero(); }

    // As a member it is built before the constructor body uses it and destroyed after the
    // destructor body, so the globals are reset while the folder still exists.
    dossier_temporaire dossier;
};

} // namespace

TEST(fenetre_principale, premier_demarrage_dans_un_dossier_vide)
{
    programme_neuf programme;
    boites_scriptees aucune_boite;
    TFenetre_Principale fenetre;

    EXPECT_EQ(programme.dossier.lit("carvolan.ini"), "[MONNAIE]\r\nTVA=20.0\r\n");
    EXPECT_EQ(programme.dossier.lit("temp/QNV_orvel.txt"), contenu_definitions_conversion());
    EXPECT_DOUBLE_EQ(u_cotyva::taux_tva, 20.0);
    EXPECT_EQ(u_cotyva::index_application, -1);
    EXPECT_EQ(u_cotyva::chemin_ini_programme, programme.dossier.chemin("carvolan.ini"));
    ASSERT_NE(u_cotyva::fonctions_procedures, nullptr);
    EXPECT_EQ(u_cotyva::fonctions_procedures->fonte_travail.family(), "Arial");
    EXPECT_EQ(u_cotyva::fonctions_procedures->fonte_travail.pixelSize(), 13);
}

TEST(fenetre_principale, police_absente_signalee_et_demarrage_poursuivi)
{
    programme_neuf programme(false);
    boites_scriptees script;
    // Scripted before the window exists, because the box comes up inside its constructor; the ini
    // file checked below shows that start-up then ran on.
    script.attend(boites::genre::erreur, QStringLiteral("Fonte CARVOLAN.TTF non trouvée"));
    TFenetre_Principale fenetre;
    EXPECT_EQ(programme.dossier.lit("carvolan.ini"), "[MONNAIE]\r\nTVA=20.0\r\n");
}

TEST(fenetre_principale, menus_et_etat_avant_toute_ouverture)
{
    programme_neuf programme;
    boites_scriptees aucune_boite;
    TFenetre_Principale fenetre;

    // tag is compared with the action's data read as an int; an action without data also reads as
    // 0.
    struct Entree { const char *nom; const char *texte; int tag; bool active; };
    const Entree entrees[] = {
        {"MenuItem_ouvrir", "Ouvrir ...", 0, true},
        {"MenuItem_Sauvegarde_donnees", "Sauvegarde données disque amovible ...", 0, false},
        {"MenuItem_Recuperation_donnees", "Récupération données disque amovible ...", 0, true},
        {"MenuItem_Export_MIf", "Exporter MapInfo ...", 0, false},
        {"MenuItem_Quitter", "Quitter", 0, true},
        {"MenuItem_Caracteristiques_terrain", "Caractéristiques terrain", 4, true},
        {"MenuItem_Texte_communes", "Communes", 1, true},
        {"MenuItem_Texte_lieux_dits", "Lieux dits", 2, true},
        {"MenuItem_Texte_voies", "Voies", 3, true},
        {"MenuItem_Texte_symboles", "Symboles", 4, true},
        {"MenuItem_Etiquettes_1", "1", 1, true},
        {"MenuItem_Etiquettes_4", "4 (sans devis)", 4, true},
        {"MenuItem_Reprise_leve_initial", "levé initial GPS", 1, true},
        {"MenuItem_Reprise_leve_lisse", "Levé lissé", 2, true},
        {"menu_PortsSerie", "&Ports Série liaisons DM5E et GPS", 0, true},
        {"MenuItem_Sommaire", "Sommaire", 0, false},
        {"MenuItem_Aproposde", "A propos de ...", 0, true},
    };
    for (const Entree &e : entrees) {
        const auto *action = fenetre.findChild<QAction *>(QString::fromLatin1(e.nom));
        ASSERT_NE(action, nullptr) << e.nom;
        EXPECT_EQ(action->text(), QString::fromUtf8(e.texte)) << e.nom;
        EXPECT_EQ(action->data().toInt(), e.tag) << e.nom;
        EXPECT_EQ(action->isEnabled(), e.active) << e.nom;
    }
    EXPECT_EQ(fenetre.MenuItem_Texte->title(), "habillage Texte");
    EXPECT_EQ(fenetre.MenuItem_Etiquettes_travaux->title(), "Etiquettes travaux");
    EXPECT_EQ(fenetre.MenuItem_Reprise_Cartographie->title(), "Reprise Cartographie");

    // isVisible() is false for any child of a window not yet shown, so the checks below mean
    // something only after this call.
    fenetre.show();
    EXPECT_TRUE(fenetre.bouton_fichier->isVisible());
    EXPECT_TRUE(fenetre.bouton_aide->isVisible());
    EXPECT_FALSE(fenetre.bouton_requetes->isVisible());
    EXPECT_FALSE(fenetre.bouton_saisies->isVisible());
    EXPECT_EQ(fenetre.bouton_requetes->text(), "Requêtes ");
    EXPECT_EQ(fenetre.Panel_titre->text(), "Gestion Application: ");
    EXPECT_TRUE(fenetre.Panel_carvolan->isVisible());

    // The hidden buttons keep their places: "Aide" stays where it is once they appear, and
    // its menu opens under it.
    EXPECT_EQ(fenetre.bouton_aide->pos(), QPoint(1 + 3 * 160, 1));
    fenetre.montre_application_ouverte(QStringLiteral("Base"), true);
    // A margin of 1 plus three slots of 160 pixels gives x = 481, the same before and after the
    // hidden buttons appear.
    EXPECT_EQ(fenetre.bouton_aide->pos(), QPoint(1 + 3 * 160, 1));
    EXPECT_EQ(fenetre.position_menu(fenetre.bouton_aide), QPoint(1 + 3 * 160, 18 + 32));
}

TEST(fenetre_principale, seul_quitter_ferme_le_programme)
{
    programme_neuf programme;
    boites_scriptees aucune_boite;
    TFenetre_Principale fenetre;
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));

    EXPECT_FALSE(fenetre.close());
    EXPECT_TRUE(fenetre.isVisible());

    fenetre.MenuItem_Quitter->trigger();
    // The window is a local, so it is still alive here: quitting hides it, marks the program as
    // closing and leaves fonctions_procedures null.
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(u_cotyva::etat_programme, u_cotyva::programme_en_fermeture);
    EXPECT_EQ(u_cotyva::fonctions_procedures, nullptr);
}

TEST(fenetre_principale, fond_en_degrade_de_61_bandes)
{
    programme_neuf programme;
    boites_scriptees aucune_boite;
    TFenetre_Principale fenetre;
    // At 600 high the bands are a whole 10 pixels apart; the last, i = 60, is centred on y = 600,
    // just past the bottom row.
    fenetre.resize(400, 600);
    const QImage image = fenetre.grab().toImage();
    // Band i is centred on y = round(i * 600 / 60) = 10 i; x = 5 stays clear of the panels.
    for (int i : {8, 30, 59}) {
        // For i = 30 the pixel is (5, 300) and the colour (0, 120, 135): green gains what blue
        // loses.
        const QColor couleur = image.pixelColor(5, 10 * i);
        EXPECT_EQ(couleur, QColor(0, 4 * i, 255 - 4 * i)) << "bande " << i;
    }
}

TEST(fenetre_principale, a_propos_version_memoire_et_lien_mail)
{
    programme_neuf programme;
    // Written before the window is built, so that the address is there when the ini file is read.
    programme.dossier.ecrit("carvolan.ini", "[AUTEUR]\r\nEmail=auteur@exemple.fr\r\n");
    boites_scriptees aucune_boite;
    TFenetre_Principale fenetre;
    lanceur_enregistreur lanceur;

    Tdialogue_a_propos dialogue(&fenetre);
    EXPECT_EQ(dialogue.windowTitle(), "A propos");
    EXPECT_EQ(dialogue.label_Version->text(), "\n\tVersion: 29.05.20");
    EXPECT_TRUE(dialogue.Label_disponible->text().startsWith("Mémoire utilisée: "));
    EXPECT_TRUE(dialogue.Label_disponible->text().endsWith(" %"));

    // The dialogue is never shown, so isVisible() would be false anyway; isHidden() tells whether
    // the label itself was hidden.
    EXPECT_FALSE(dialogue.Label_mailto->isHidden());
    QTest::mouseClick(dialogue.Label_mailto, Qt::LeftButton);
    ASSERT_EQ(lanceur.urls.size(), 1u);
    EXPECT_EQ(lanceur.urls[0].scheme(), "mailto");
    EXPECT_EQ(lanceur.urls[0].path(), "auteur@exemple.fr");
    EXPECT_EQ(lanceur.urls[0].query(), "subject=test_app&body=29.05.20");
}

TEST(fenetre_principale, lien_mail_sans_adresse_ne_lance_rien)
{
    {
        // No address set: no mail line in the about box.
        programme_neuf programme;
        boites_scriptees aucune_boite;
        TFenetre_Principale fenetre;
        Tdialogue_a_propos dialogue(&fenetre);
        EXPECT_TRUE(dialogue.Label_mailto->isHidden());
        // Counts the captions found, since the check inside the loop would never run if no label
        // had this text.
        int legendes = 0;
        for (const QLabel *l : dialogue.findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Email à l'auteur:")) {
                ++legendes;
                EXPECT_TRUE(l->isHidden());
            }
        EXPECT_EQ(legendes, 1);
    }

    // An empty address yields an empty URL; in a filled one a space is encoded as %20 and the @ is
    // kept.
    EXPECT_TRUE(lien_mail_auteur({}, "carvolan", "29.05.20").isEmpty());
    EXPECT_EQ(lien_mail_auteur("a b@c.fr", "carvolan", "29.05.20").toString(QUrl::FullyEncoded),
              "mailto:a%20b@c.fr?subject=carvolan&body=29.05.20");
}

#include "core/fenetre_longue_vie.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

// Smallest widget that hands its close event to garde_fermeture, which accepts or refuses it
// according to etat_programme.
class fenetre_gardee : public QWidget
{
protected:
    void closeEvent(QCloseEvent *evenement) override { garde_fermeture(*this, *evenement); }
};

} // namespace

TEST(fenetre_principale, fenetres_longue_vie_liberees_seulement_par_quitter)
{
    u_cotyva::remet_a_zero();
    // QPointer turns null when the widget is deleted, which is how the test sees it freed; no
    // delete is needed, since the accepted close releases it.
    QPointer<QWidget> fenetre = new fenetre_gardee;
    fenetre->show();
    EXPECT_FALSE(fenetre->close());
    // Deferred deletions wait for an event loop, so they are flushed by hand: had the refused
    // close scheduled one, the widget would be gone here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(fenetre.isNull());
    EXPECT_TRUE(fenetre->isVisible());

    u_cotyva::etat_programme = u_cotyva::programme_en_fermeture;
    EXPECT_TRUE(fenetre->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fenetre.isNull());
    u_cotyva::remet_a_zero();
}
