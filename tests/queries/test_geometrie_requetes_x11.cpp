// Where the queries screens' windows land on a real X display at 1280 x 1024, with a window
// manager (CARVOLAN_GESTIONNAIRE=openbox) and without one: the zoom map's frame where the
// queries window puts it and never over its toolbar, the works-labels toolbar over nothing
// the user still needs, and every window inside the screen.

#include "core/F_super.h"
#include "core/U_fonpro.h"
#include "core/carte_generale.h"
#include "core/chargement_base.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"
#include "platform/cadre_fenetre.h"
#include "queries/D_listin.h"
#include "queries/D_progra.h"
#include "queries/D_selection_feuilles.h"
#include "queries/F_requet.h"
#include "queries/branchement_requetes.h"
#include "queries/feuille_requete.h"
#include "support/base_fabriquee.h"
#include "support/boites_scriptees.h"
#include "support/ecran_x11.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <clocale>
#include <functional>

namespace {

bool gestionnaire = false;

bool attend(const std::function<bool()> &condition, int ms = 5000)
{
    for (int t = 0; t < ms && !condition(); t += 50)
        laisse_passer(50);
    return condition();
}

// While the modal window that `pret` recognises runs, `regarde` looks at it; then it is
// closed.
void pendant_la_fenetre_modale(const std::function<bool(QWidget *)> &pret, const std::function<void(QWidget *)> &regarde)
{
    auto *sonde = new QTimer;
    sonde->setInterval(50);
    QObject::connect(sonde, &QTimer::timeout, [sonde, pret, regarde, attente = 0]() mutable {
        QWidget *modale = QApplication::activeModalWidget();
        if (!modale || !modale->isVisible() || !pret(modale)) {
            if (++attente > 200)
                sonde->deleteLater();
            return;
        }
        sonde->stop();
        laisse_passer(800);
        regarde(modale);
        if (auto *dialogue = qobject_cast<QDialog *>(modale))
            dialogue->reject();
        else
            modale->close();
        sonde->deleteLater();
    });
    sonde->start();
}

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

class geometrie_requetes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        u_cotyva::remet_a_zero();
        u_cotyva::fonctions_procedures = &outils;
        base.rend_courante();
        ASSERT_EQ(memorise_dessin_gps().etat, resultat_chargement::issue::charge);
        copie_palette();
        dessine_carte_generale();
        zoom = std::make_unique<Tfenetre_super_zoom>();
        fenetre_super_zoom = zoom.get();
        fenetre = std::make_unique<Tfenetre_requetes>();
        fenetre_requetes = fenetre.get();
        fenetre->prepare_fenetre_zoom();
        branche_fenetres_requetes();
        fenetre->show();
        ASSERT_TRUE(attend([this] { return fenetre->isVisible(); }));
        laisse_passer(800);
    }
    void TearDown() override
    {
        fenetre->hide();
        zoom->hide();
        fenetre.reset();
        zoom.reset();
        fenetre_super_zoom = nullptr;
        fenetre_requetes = nullptr;
        ferme_sections();
        u_cotyva::remet_a_zero();
    }

    // The queries toolbar on the screen.
    QRect barre_requetes() const { return global(*fenetre->barre_outils); }

    base_fabriquee base;
    t_fonctions_procedures outils;
    std::unique_ptr<Tfenetre_super_zoom> zoom;
    std::unique_ptr<Tfenetre_requetes> fenetre;
};

} // namespace

TEST_F(geometrie_requetes, carte_zoom_sous_la_barre_et_a_sa_place_pour_le_listing)
{
    fenetre->bouton_zoomClick();
    ASSERT_TRUE(attend([this] { return zoom->isVisible(); }));
    laisse_passer(800);
    const int haut_carte = fenetre->ScrollBox_image->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_GE(zoom->frameGeometry().top(), haut_carte);
    EXPECT_FALSE(zoom->frameGeometry().intersects(barre_requetes()));
    EXPECT_TRUE(dans_l_ecran(*zoom));

    // Docked for the listing: its frame at (645, top of the map), as wide as the rest of the
    // queries window.
    fenetre->montre_listing = nullptr;
    fenetre->bouton_listingClick();
    laisse_passer(800);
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
        pendant_la_fenetre_modale(c.reconnait, [&](QWidget *w) {
            vue = true;
            EXPECT_TRUE(dans_l_ecran(*w)) << c.nom;
        });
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

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    gestionnaire = qgetenv("CARVOLAN_GESTIONNAIRE") == "openbox";
    ecran_x11 ecran;
    if (!ecran.demarre(gestionnaire)) {
        std::fprintf(stderr, "%s\n", ecran.erreur().toLocal8Bit().constData());
        return 1;
    }
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, "");
    return RUN_ALL_TESTS();
}
