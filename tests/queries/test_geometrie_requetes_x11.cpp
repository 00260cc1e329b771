// Where the queries screens' windows land on a real X display, from 1280 x 1024 down to
// 1024 x 768, with a window manager (CARVOLAN_GESTIONNAIRE=openbox) and without one: the zoom
// map's frame where the queries window puts it and never over its toolbar, the works-labels
// toolbar over nothing the user still needs, and every window inside the screen with every
// button within reach.

#include "fixture_fenetre_requetes.h"

#include "queries/D_listin.h"
#include "queries/D_progra.h"
#include "queries/D_selection_feuilles.h"
#include "queries/F_legend.h"
#include "queries/branchement_budget.h"
#include "queries/branchement_requetes.h"
#include "support/boites_scriptees.h"
#include "support/ecran_x11.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <functional>

namespace {

QRect ecran_disponible()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect global(const QWidget &w)
{
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

::testing::AssertionResult dans_l_ecran(const QWidget &fenetre)
{
    const QRect cadre = fenetre.frameGeometry();
    if (ecran_disponible().contains(cadre))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fenetre.objectName().toStdString() << " (" << cadre.x() << ","
                                         << cadre.y() << " " << cadre.width() << "x" << cadre.height()
                                         << ") hors de l'écran";
}

class geometrie_requetes : public base_fenetre_requetes
{
protected:
    void SetUp() override
    {
        base_fenetre_requetes::SetUp();
        branche_fenetres_requetes();
        fenetre->show();
        ASSERT_TRUE(attend_que([this] { return fenetre->isVisible(); }));
        laisse_passer(800);
    }
    void TearDown() override
    {
        fenetre->hide();
        zoom->hide();
        base_fenetre_requetes::TearDown();
    }

    // The queries toolbar on the screen.
    QRect barre_requetes() const { return global(*fenetre->barre_outils); }

};

} // namespace

TEST_F(geometrie_requetes, carte_zoom_sous_la_barre_et_a_sa_place_pour_le_listing)
{
    fenetre->bouton_zoomClick();
    ASSERT_TRUE(attend_que([this] { return zoom->isVisible(); }));
    const int haut_carte = fenetre->ScrollBox_image->mapToGlobal(QPoint(0, 0)).y();
    // On the screen, and framed when a window manager frames it.
    attend_que([this, haut_carte] {
        return zoom->windowHandle()->isExposed() && (!sous_gestionnaire() || zoom->frameGeometry() != zoom->geometry())
               && zoom->frameGeometry().top() >= haut_carte && !zoom->frameGeometry().intersects(barre_requetes())
               && bool(dans_l_ecran(*zoom));
    });
    EXPECT_GE(zoom->frameGeometry().top(), haut_carte);
    EXPECT_FALSE(zoom->frameGeometry().intersects(barre_requetes()));
    EXPECT_TRUE(dans_l_ecran(*zoom));

    // Docked for the listing: its frame at (645, top of the map), as wide as the rest of the
    // queries window.
    fenetre->montre_listing = nullptr;
    fenetre->bouton_listingClick();
    attend_que([this, haut_carte] {
        return zoom->frameGeometry().topLeft() == QPoint(645, haut_carte)
               && zoom->frameGeometry().width() == fenetre->width() - 645;
    });
    EXPECT_EQ(zoom->frameGeometry().topLeft(), QPoint(645, haut_carte));
    EXPECT_EQ(zoom->frameGeometry().width(), fenetre->width() - 645);
    EXPECT_FALSE(zoom->frameGeometry().intersects(barre_requetes()));
    EXPECT_TRUE(dans_l_ecran(*zoom));
}

TEST_F(geometrie_requetes, fenetres_dans_l_ecran)
{
    struct cas
    {
        const char *nom;
        std::function<bool(QWidget *)> reconnait;
        std::function<void()> ouvre;
    };
    const cas fenetres[] = {
        {"listing", [](QWidget *w) { return qobject_cast<Tdialogue_listing *>(w) != nullptr; },
         [this] {
             fenetre->bouton_listingClick();
         }},
        {"selection feuilles", [](QWidget *w) { return qobject_cast<Tdialogue_selection_feuilles *>(w) != nullptr; },
         [this] {
             Tdialogue_selection_feuilles dialogue(0, 7, fenetre.get());
             dialogue.exec();
         }},
    };
    fenetre->montre_listing = [this] { montre_dialogue_listing(fenetre.get()); };
    for (const cas &c : fenetres) {
        bool vue = false;
        pendant_la_fenetre_modale(
            c.reconnait,
            [&](QWidget *w) {
                vue = true;
                EXPECT_TRUE(dans_l_ecran(*w)) << c.nom;
                EXPECT_TRUE(boutons_atteignables(*w)) << c.nom;
            },
            800);
        boites_scriptees boites;
        c.ouvre();
        EXPECT_TRUE(vue) << c.nom;
    }
}

TEST_F(geometrie_requetes, barre_des_etiquettes_couvre_toute_la_barre_requetes)
{
    boites_scriptees boites;
    ouvre_programme_etiquettes(1);
    ASSERT_NE(dialogue_programme, nullptr);
    laisse_passer(800);
    const QRect barre = dialogue_programme->frameGeometry();
    const QRect requetes = barre_requetes();
    // The queries toolbar is out of use while the labels are edited: it lies whole under
    // the labels' toolbar, or wholly clear of it.
    EXPECT_TRUE(barre.contains(requetes) || !barre.intersects(requetes))
        << barre.y() << "+" << barre.height() << " / " << requetes.y() << "+" << requetes.height();
    EXPECT_GE(barre.bottom(), requetes.bottom());
    EXPECT_TRUE(dans_l_ecran(*dialogue_programme));
    dialogue_programme->close();
    laisse_passer(200);
}

// The legend of a query by commune on a base of 70 communes, as high as the screen: shown
// beside the queries window, it covers none of its buttons, the door button at the
// toolbar's end included, down to a 1024 x 768 screen.
TEST_F(geometrie_requetes, legende_de_70_communes_hors_des_boutons)
{
    boites_scriptees boites;
    u_cotyva::nombre_communes = 70;
    for (int i = 0; i < 70; ++i)
        u_cotyva::table_communes[std::size_t(i)] = {QStringLiteral("Commune %1").arg(i + 1), QByteArray::number(i + 1)};
    u_cotyva::type_requete = type_vue::une_classe;
    cree_fenetres_legende_budget(fenetre.get());
    fenetre_legende->complete_legende();
    fenetre->montre_legende(true);
    ASSERT_TRUE(attend_que([] { return fenetre_legende->isVisible(); }));
    laisse_passer(800);
    ASSERT_EQ(fenetre_legende->ListBox_legende->count(), 70);
    attend_que([] { return bool(aucun_bouton_couvert(sous_gestionnaire())); }, 3000);
    EXPECT_TRUE(aucun_bouton_couvert(sous_gestionnaire()));
    EXPECT_TRUE(boutons_atteignables(*fenetre_legende));
    libere_fenetres_legende_budget();
}
