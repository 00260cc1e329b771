// Carvodex's main window driven through its commands: the menu states from start to a
// created, unregistered and opened base, with the new-base and open dialogs answered as a
// user would, and the boxes they show.

#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"

#include "core/registre_applications.h"
#include "core/u_cotyva.h"
#include "utility/D_fichie.h"
#include "utility/D_nouvea.h"
#include "utility/F_princi.h"
#include "utility/nouvelle_application.h"
#include "utility/suppression_application.h"
#include "utility/u_carvodex.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The program folder is the current directory: each test gets its own, and the state is
// reset on both sides.
struct dossier_programme
{
    dossier_programme()
    {
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
        precedent = QDir::currentPath();
        QDir::setCurrent(dossier.chemin());
    }
    ~dossier_programme()
    {
        QDir::setCurrent(precedent);
        u_cotyva::remet_a_zero();
        u_carvodex::remet_a_zero();
    }
    dossier_temporaire dossier;
    QString precedent;
};

// Which of the entries whose state changes are enabled, in a fixed order.
std::string etats(const carvodex::Tfenetre_principale &f)
{
    const std::pair<const char *, const QAction *> entrees[] = {
        {"Nouveau", f.menuitem_nouveau}, {"Ouvrir", f.menuitem_Ouvrir},
        {"Supprimer", f.menuitem_Supprimer}, {"Extraire", f.menuitem_extraire_commune},
        {"Ajouter", f.menuitem_ajouter_commune}, {"Quitter", f.menuitem_quitter},
        {"Frontieres", f.menuitem_import_frontieres}, {"Routes", f.menuitem_import_routes},
        {"Hydraulique", f.menuitem_import_hydraulique}, {"Libre", f.menuitem_import_libre},
        {"Tables", f.menuitem_tables->menuAction()}};
    std::string texte;
    for (const auto &[nom, entree] : entrees)
        if (entree->isEnabled())
            texte += std::string(texte.empty() ? "" : " ") + nom;
    return texte;
}

} // namespace

TEST(fenetre_carvodex, creation_suppression_et_ouverture_par_les_menus)
{
    dossier_programme programme;
    carvodex::Tfenetre_principale fenetre;
    const QString ini = programme.dossier.chemin("carvolan.ini");
    EXPECT_TRUE(programme.dossier.existe("carvolan.ini")); // created empty at first start
    EXPECT_EQ(etats(fenetre), "Nouveau Ouvrir Quitter");
    // The window's own caption, which a taskbar shows, says what the title strip says.
    const auto titres = [&] { return (fenetre.windowTitle() + " | " + fenetre.Panel_titre->text()).toStdString(); };
    EXPECT_EQ(titres(), "Gestion Application : | Gestion Application :");

    std::vector<int> types_importes;
    fenetre.importe_couche = [&](int type) { types_importes.push_back(type); };

    {
        boites_scriptees boites;
        boites.attend(boites::genre::erreur, nouvelle_application::message_blanc_repertoire)
            .attend(boites::genre::question, nouvelle_application::question_concatenation,
                    boites::reponse::oui);
        QTimer::singleShot(0, [&] {
            auto *dialogue = fenetre.findChild<carvodex::Tdialogue_nouveau *>();
            ASSERT_TRUE(dialogue);
            dialogue->Edit_nom_application->setText("Neuf");
            dialogue->Edit_nom_repertoire->setText("ne uf");
            dialogue->Bouton_ok->click(); // refused, the dialog stays open
            EXPECT_TRUE(dialogue->isVisible());
            EXPECT_FALSE(programme.dossier.existe("ne uf"));
            dialogue->Edit_nom_repertoire->setText("neuf");
            dialogue->Bouton_ok->click();
        });
        fenetre.menuitem_nouveau->trigger();
    }
    EXPECT_EQ(etats(fenetre), "Nouveau Ouvrir Supprimer Ajouter Quitter Frontieres Routes Hydraulique Libre Tables");
    EXPECT_EQ(titres(), "Gestion Voirie: Neuf | Gestion Voirie: Neuf");
    const QString dossier = QDir(programme.dossier.chemin("neuf")).absolutePath() + u'/';
    EXPECT_EQ(u_cotyva::chemin_application, dossier);
    EXPECT_EQ(u_cotyva::titre_application, "Neuf");
    EXPECT_TRUE(programme.dossier.lit("neuf/configur.ini").endsWith("[CONCATENATION]\r\nAccord=OUI\r\n"));

    fenetre.menuitem_import_routes->trigger();
    EXPECT_EQ(types_importes, std::vector<int>{2});

    {
        boites_scriptees boites;
        boites.attend(boites::genre::question, suppression_application::question("Neuf"),
                      boites::reponse::oui);
        fenetre.menuitem_Supprimer->trigger();
    }
    EXPECT_EQ(etats(fenetre), "Nouveau Ouvrir Quitter");
    EXPECT_EQ(titres(), "Gestion Voirie:  | Gestion Voirie: ");
    EXPECT_TRUE(applications_inscrites(ini).empty());
    EXPECT_TRUE(programme.dossier.existe("neuf/configur.ini")); // unregistered only

    // Registered again by hand, then opened through Carvodex's own open dialog.
    ASSERT_EQ(ajoute_application(ini, "Neuf", dossier).issue, issue_ajout::ajoutee);
    u_cotyva::chemin_application.clear();
    u_cotyva::titre_application.clear();
    QTimer::singleShot(0, [&] {
        auto *dialogue = fenetre.findChild<carvodex::Tdialogue_fichiers *>();
        ASSERT_TRUE(dialogue);
        ASSERT_EQ(dialogue->Liste_applications->count(), 1);
        EXPECT_FALSE(dialogue->Bouton_ok->isEnabled());
        dialogue->Liste_applications->setCurrentRow(0);
        dialogue->Liste_applicationsClick();
        dialogue->Bouton_ok->click();
    });
    fenetre.menuitem_Ouvrir->trigger();
    EXPECT_EQ(etats(fenetre),
              "Nouveau Ouvrir Supprimer Extraire Ajouter Quitter Frontieres Routes Hydraulique Libre Tables");
    EXPECT_EQ(u_cotyva::chemin_application, dossier);
    EXPECT_EQ(u_cotyva::titre_application, "Neuf");
    EXPECT_EQ(titres(), "Gestion Voirie: Neuf | Gestion Voirie: Neuf");
    EXPECT_EQ(u_cotyva::annee_saisie.size(), 4);
    EXPECT_EQ(u_carvodex::chemin_configur, dossier + "configur.ini");
}

TEST(fenetre_carvodex, annuler_le_nouveau_n_ecrit_rien)
{
    dossier_programme programme;
    carvodex::Tfenetre_principale fenetre;
    const QByteArray avant = programme.dossier.lit("carvolan.ini");
    QTimer::singleShot(0, [&] {
        auto *dialogue = fenetre.findChild<carvodex::Tdialogue_nouveau *>();
        ASSERT_TRUE(dialogue);
        dialogue->Edit_nom_application->setText("Neuf");
        dialogue->Edit_nom_repertoire->setText("neuf");
        dialogue->bouton_annuler->click();
    });
    fenetre.menuitem_nouveau->trigger(); // no box expected
    EXPECT_EQ(etats(fenetre), "Nouveau Ouvrir Quitter");
    EXPECT_FALSE(programme.dossier.existe("neuf"));
    EXPECT_EQ(programme.dossier.lit("carvolan.ini"), avant);
}

// The name panel is sized from its fonts as they are when the window shows: a font wider
// than the one at creation (another face in place of Arial) keeps "(Utilitaires)" inside,
// on the name's baseline, and the panel centred.
TEST(fenetre_carvodex, utilitaires_dans_le_panneau_du_nom)
{
    dossier_programme programme;
    carvodex::Tfenetre_principale fenetre;
    QFont large = fenetre.Panel_carvolan->font();
    large.setPixelSize(60);
    large.setStretch(QFont::Expanded);
    fenetre.Panel_carvolan->setFont(large);
    fenetre.show();
    QCoreApplication::processEvents();

    const QLabel *panneau = fenetre.Panel_carvolan;
    const QLabel *utilitaires = fenetre.Label_utilitaires;
    ASSERT_TRUE(utilitaires->isVisible());
    EXPECT_TRUE(panneau->contentsRect().contains(utilitaires->geometry()))
        << utilitaires->geometry().x() << "," << utilitaires->geometry().y() << " "
        << utilitaires->width() << "x" << utilitaires->height() << " in " << panneau->width()
        << "x" << panneau->height();
    // The label starts after the name.
    EXPECT_GT(utilitaires->x(),
              QFontMetrics(panneau->font()).horizontalAdvance(panneau->text()) + panneau->indent());
    const QFontMetrics nom(panneau->font());
    const QFontMetrics suite(utilitaires->font());
    EXPECT_NEAR(utilitaires->y() + (utilitaires->height() - suite.height()) / 2 + suite.ascent(),
                (panneau->height() - nom.height()) / 2 + nom.ascent(), 1);
    EXPECT_NEAR(panneau->geometry().center().x(), fenetre.width() / 2, 1);
}
