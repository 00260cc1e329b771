// The entry window and the windows it owns on a real X display, with a window manager
// (CARVOLAN_GESTIONNAIRE=openbox) and without one, on the office's screen and a laptop's: the
// same stacking either way, read from X. The zoom map and the sheet window stay over the entry
// window, every question and dialog opens over all of them and answers the keyboard, the sheet
// menu opens at one click, the sheet window keeps its place, and its legend takes a click in
// the range mode where the zoom map reaches under it.

#include "fixture_feuilles.h"

#include "core/F_super.h"
#include "sheets/D_COnfigure_fenetre.h"
#include "sheets/D_sectio.h"
#include "sheets/D_feuill.h"
#include "sheets/D_origine_fin.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_saisie.h"
#include "sheets/branchement_tablette.h"
#include "sheets/edition_plage.h"
#include "platform/boites_qt.h"
#include "support/boites_scriptees.h"
#include "support/ecran_x11.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMessageBox>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <initializer_list>

namespace {

const bool gestionnaire = sous_gestionnaire();

class fenetres_x11 : public base_feuilles
{
protected:
    void SetUp() override
    {
        base_feuilles::SetUp();
        u_cotyva::chemin_ini_programme = dossier().chemin(QStringLiteral("carvolan.ini"));
        u_cotyva::tablette_configuree = configuration_tablette_initiale();
        fenetre_super_zoom = &zoom;
        fenetre_saisie = &saisie;
        branche_fenetre_feuille(saisie);
        lien = new t_saisie_tablette(saisie);
        saisie.show();
        ASSERT_TRUE(attend_que([this] { return feuille() && feuille()->isVisible() && zoom.isVisible(); }));
        feuille()->charge_batterie = [] { return std::optional<int>(); };
        // Framed by the window manager, the sheet window places itself once more: its frame's
        // top then lies 53 pixels down the screen.
        ASSERT_TRUE(attend_que([this] {
            return !gestionnaire
                   || (feuille()->frameGeometry() != feuille()->geometry() && feuille()->frameGeometry().top() == 53);
        }));
        laisse_passer(800);
    }
    void TearDown() override
    {
        saisie.hide();
        fenetre_super_zoom = nullptr;
        fenetre_saisie = nullptr;
        u_cotyva::mode_origine_fin = u_cotyva::mode_par_section = false;
        base_feuilles::TearDown();
    }

    Tfenetre_Feuille *feuille() const { return qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille()); }

    // Sheet A1 01 opened in the range mode, as from the sheet menu.
    void ouvre_en_mode_5()
    {
        saisie.type_saisie_Click(5);
        execute_dialogue_feuilles = [this] {
            charge_a1_01();
            return true;
        };
        saisie.MenuItem_ouvrir->trigger();
        execute_dialogue_feuilles = nullptr;
        laisse_passer(800);
    }

    Tfenetre_super_zoom zoom;
    Tfenetre_saisie saisie;
    t_saisie_tablette *lien = nullptr; // owned by the entry window
};

} // namespace

TEST_F(fenetres_x11, carte_et_feuille_restent_sur_la_saisie)
{
    ASSERT_NE(feuille(), nullptr);
    EXPECT_EQ(proprietaire_x11(*feuille()), static_cast<unsigned long>(saisie.winId()));
    EXPECT_EQ(proprietaire_x11(zoom), static_cast<unsigned long>(saisie.winId()));
    EXPECT_FALSE(minimisable_x11(*feuille()));
    // Clicks on the entry window, which a window manager answers by raising it.
    for (const QPoint clic : {QPoint(100, 600), QPoint(300, 200)}) {
        clic_x11(clic);
        // The click raises and activates the entry window; then the windows it owns come over
        // it again.
        EXPECT_TRUE(attend_que([this] { return saisie.isActiveWindow(); }, 3000)) << clic.x() << "," << clic.y();
        attend_que([this] {
            const std::vector<unsigned long> pile = pile_x11(gestionnaire);
            const int r_saisie = rang_x11(pile, saisie);
            return r_saisie >= 0 && rang_x11(pile, zoom) > r_saisie && rang_x11(pile, *feuille()) > rang_x11(pile, zoom);
        }, 3000);
        const std::vector<unsigned long> pile = pile_x11(gestionnaire);
        const int r_saisie = rang_x11(pile, saisie);
        EXPECT_GE(r_saisie, 0);
        EXPECT_GT(rang_x11(pile, zoom), r_saisie) << clic.x() << "," << clic.y();
        EXPECT_GT(rang_x11(pile, *feuille()), rang_x11(pile, zoom)) << clic.x() << "," << clic.y();
    }
}

TEST_F(fenetres_x11, feuille_minimisee_ou_agrandie_revient_a_sa_place)
{
    const QRect place = feuille()->geometry();
    const std::function<void()> actions[] = {
        // The window manager's minimise, as from its title bar.
        [this] {
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowminimize"), QString::number(feuille()->winId())});
        },
        [this] { feuille()->setWindowState(Qt::WindowMaximized); },
    };
    for (const auto &action : actions) {
        action();
        laisse_passer(800);
        EXPECT_TRUE(attend_que([&] { return feuille()->isVisible() && feuille()->windowState() == Qt::WindowNoState; }));
        EXPECT_EQ(feuille()->geometry(), place);
        const std::vector<unsigned long> pile = pile_x11(gestionnaire);
        EXPECT_GT(rang_x11(pile, *feuille()), rang_x11(pile, saisie));
    }
}

TEST_F(fenetres_x11, chaque_question_s_ouvre_sur_toutes_les_fenetres)
{
    repondeur_qt vraies_boites;
    boites::repondeur *avant = boites::installe_repondeur(&vraies_boites);
    for (QWidget *active : {static_cast<QWidget *>(&saisie), static_cast<QWidget *>(&zoom),
                            static_cast<QWidget *>(feuille())}) {
        if (gestionnaire)
            active_x11(*active);
        else
            active->activateWindow();
        laisse_passer();
        bool vue = false;
        pendant_la_fenetre_modale([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                                  [&](QWidget *boite) {
                                      vue = true;
                                      EXPECT_TRUE(au_dessus(gestionnaire, *boite, {&saisie, &zoom, feuille()}))
                                          << "actif " << active->objectName().toStdString();
                                  });
        (void)boites::question(QStringLiteral("Fin enregistrement ?"));
        EXPECT_TRUE(vue);
    }
    boites::installe_repondeur(avant);
}

// Driving, the user answers field capture's questions at the keyboard, from whichever window
// was in use: the tablet (which takes the focus during a recording) or another. The question
// stays over the windows the entry window arranges while it is open, with the focus.
TEST_F(fenetres_x11, entree_repond_a_chaque_question)
{
    ASSERT_NE(saisie.tablette, nullptr);
    QWidget &tablette = saisie.tablette->fenetre();
    tablette.show();
    laisse_passer();
    repondeur_qt vraies_boites;
    boites::repondeur *avant = boites::installe_repondeur(&vraies_boites);
    for (QWidget *active : {&tablette, static_cast<QWidget *>(&saisie), static_cast<QWidget *>(feuille())}) {
        active->activateWindow();
        pendant_la_fenetre_modale([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
                                  [&](QWidget *boite) {
                                      // The entry window arranges its windows again meanwhile, as
                                      // the map's redrawing or its activation has it do.
                                      saisie.range_fenetres();
                                      laisse_passer();
                                      EXPECT_TRUE(au_dessus(gestionnaire, *boite, {&saisie, &zoom, &tablette}))
                                          << "actif " << active->objectName().toStdString();
                                      EXPECT_TRUE(boite->isActiveWindow());
                                      EXPECT_EQ(QApplication::focusWidget(),
                                                qobject_cast<QMessageBox *>(boite)->defaultButton());
                                      QProcess::execute(QStringLiteral("xdotool"),
                                                        {QStringLiteral("key"), QStringLiteral("Return")});
                                      attend_que([boite] { return !boite->isVisible(); }, 2000);
                                  });
        EXPECT_TRUE(boites::question(QStringLiteral("Fin enregistrement ?")))
            << "actif " << active->objectName().toStdString();
        laisse_passer();
    }
    boites::installe_repondeur(avant);
}

// One click on "Feuilles" opens its menu, over every window, also when another window was in
// use and the click first brings the entry window up.
TEST_F(fenetres_x11, un_clic_ouvre_le_menu_des_feuilles)
{
    QMenu *menu = saisie.popupmenu_feuilles;
    // The map moved to the left of the screen, as the layout dialog may leave it: under the
    // menu.
    zoom.move(0, 100);
    laisse_passer(800);
    for (int essai = 0; essai < 4; ++essai) {
        QWidget *active = essai % 2 ? static_cast<QWidget *>(feuille()) : static_cast<QWidget *>(&zoom);
        if (gestionnaire)
            active_x11(*active);
        else
            active->activateWindow();
        laisse_passer();
        clic_x11(saisie.bouton_feuilles->mapToGlobal(saisie.bouton_feuilles->rect().center()));
        ASSERT_TRUE(attend_que([menu] { return menu->isVisible(); }, 2000)) << "clic " << essai;
        // The click activated the entry window, which arranges its windows: it may come after
        // the menu opened.
        saisie.range_fenetres();
        const QPoint dans_le_menu = menu->mapToGlobal(QPoint(menu->width() / 2, menu->height() - 8));
        attend_que([&] { return menu->isVisible() && fenetre_au_point_x11(dans_le_menu) == menu->winId(); }, 3000);
        EXPECT_TRUE(menu->isVisible()) << "clic " << essai;
        ASSERT_TRUE(zoom.frameGeometry().contains(dans_le_menu))
            << zoom.frameGeometry().x() << "," << zoom.frameGeometry().y() << " / " << dans_le_menu.x() << ","
            << dans_le_menu.y();
        EXPECT_EQ(fenetre_au_point_x11(dans_le_menu), static_cast<unsigned long>(menu->winId()))
            << "clic " << essai;
        menu->close();
        laisse_passer();
    }
}

// The layout dialog hides the sheet window while it runs: shown again, the sheet window is
// back at its place down the right of the screen, not where a window manager puts a new
// window, over the entry window's tool bar.
TEST_F(fenetres_x11, feuille_a_sa_place_apres_l_organisation)
{
    const QRect place = feuille()->frameGeometry();
    pendant_la_fenetre_modale([](QWidget *w) { return qobject_cast<Tdialogue_configure_fenetre *>(w) != nullptr; },
                              [](QWidget *) {});
    saisie.Bouton_configure_fenetreClick();
    laisse_passer(800);
    ASSERT_TRUE(attend_que([this] { return feuille()->isVisible(); }));
    EXPECT_TRUE(attend_que([&] { return feuille()->frameGeometry() == place; }, 3000))
        << feuille()->frameGeometry().x() << "," << feuille()->frameGeometry().y() << " au lieu de " << place.x()
        << "," << place.y();
    EXPECT_TRUE(boutons_atteignables(saisie));
}

TEST_F(fenetres_x11, dialogue_des_feuilles_sur_le_panneau_du_mode_5)
{
    saisie.type_saisie_Click(5);
    laisse_passer();
    QWidget *panneau = saisie.findChild<Tdialogue_origine_fin *>();
    ASSERT_NE(panneau, nullptr);
    ASSERT_TRUE(panneau->isVisible());
    bool vu = false;
    pendant_la_fenetre_modale([](QWidget *w) { return qobject_cast<Tdialogue_feuilles *>(w) != nullptr; },
                              [&](QWidget *dialogue) {
                                  vu = true;
                                  EXPECT_TRUE(au_dessus(gestionnaire, *dialogue, {panneau, &zoom, feuille()}));
                              });
    saisie.MenuItem_ouvrir->trigger();
    EXPECT_TRUE(vu);
}

TEST_F(fenetres_x11, fenetres_dans_l_ecran)
{
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QWidget *w : {static_cast<const QWidget *>(feuille()), static_cast<const QWidget *>(&zoom)})
        EXPECT_TRUE(ecran.contains(w->frameGeometry()))
            << w->objectName().toStdString() << " " << w->frameGeometry().y() << "+" << w->frameGeometry().height();
    // The sheet window's bottom scroll bar is whole on the screen.
    const QWidget *defilement = feuille()->scrollbox->horizontalScrollBar();
    EXPECT_TRUE(ecran.contains(QRect(defilement->mapToGlobal(QPoint(0, 0)), defilement->size())));
}

TEST_F(fenetres_x11, legende_cliquable_en_mode_5_ou_la_carte_passe_dessous)
{
    ouvre_en_mode_5();
    ASSERT_TRUE(u_cotyva::feuille_chargee);
    // The structure state's first value, low on the legend, where the map reaches under it.
    const QPoint point = feuille()->Image_gauche->mapToGlobal(QPoint(10, 400));
    ASSERT_TRUE(zoom.frameGeometry().contains(point));
    boites_scriptees script;
    script.attend(boites::genre::information, message_debutez_enregistrement);
    clic_x11(point);
    EXPECT_TRUE(attend_que([&] { return !script.vues().empty(); }, 3000));
}

// Every window of field capture, the entry window's own and the dialogs it opens, lies inside
// the screen with every button in reach and every label and button text whole.
TEST_F(fenetres_x11, chaque_fenetre_de_la_saisie_entiere)
{
    ASSERT_NE(saisie.tablette, nullptr);
    QWidget &tablette = saisie.tablette->fenetre();
    tablette.show();
    laisse_passer();
    for (const QWidget *w : {static_cast<const QWidget *>(&saisie), static_cast<const QWidget *>(feuille()),
                             static_cast<const QWidget *>(&tablette)}) {
        EXPECT_TRUE(boutons_atteignables(*w));
        EXPECT_TRUE(textes_entiers(*w));
    }
    tablette.hide();
    const std::pair<const char *, std::function<void()>> modales[] = {
        {"Tdialogue_sectionnement", [this] { lien->sectionnement().exec(); }},
        {"Tdialogue_configure_fenetre", [this] { saisie.Bouton_configure_fenetreClick(); }},
        {"Tdialogue_feuilles", [this] { saisie.MenuItem_ouvrir->trigger(); }},
    };
    for (const auto &modale : modales) {
        const char *const classe = modale.first; // named, not bound: clang 14 cannot capture a binding
        bool vue = false;
        pendant_la_fenetre_modale([classe](QWidget *w) { return w->inherits(classe); },
                                  [&vue, classe](QWidget *w) {
                                      vue = true;
                                      EXPECT_TRUE(boutons_atteignables(*w)) << classe;
                                      EXPECT_TRUE(textes_entiers(*w)) << classe;
                                      if (const QString captures = qEnvironmentVariable("CARVOLAN_CAPTURES");
                                          !captures.isEmpty())
                                          capture_ecran_x11(captures + u'/' + QString::fromLatin1(classe)
                                                            + QStringLiteral(".png"));
                                  });
        modale.second();
        laisse_passer(300);
        EXPECT_TRUE(vue) << classe;
    }
}
