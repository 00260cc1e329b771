// Two screens side by side (0 and 1280, 1280 x 1024 each): a window placed by its frame is
// kept inside the screen that holds the place asked, not the one the window is on; the
// program's windows open on the screen of its main window.

#include "platform/cadre_fenetre.h"
#include "platform/ecran_programme.h"
#include "platform/programme_qt.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// A frame as a failure shows it.
void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

std::ostream &operator<<(std::ostream &os, const QRect &r)
{
    PrintTo(r, &os);
    return os;
}

TEST(deux_ecrans, cadre_garde_dans_l_ecran_qui_tient_la_place_demandee)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QWidget fenetre;
    fenetre.setGeometry(100, 100, 400, 300);
    fenetre.show();
    QApplication::processEvents();
    ASSERT_EQ(fenetre.screen()->geometry().left(), 0);

    struct cas
    {
        const char *nom;
        QRect demande;
        QRect attendu;
    };
    const cas lignes[] = {
        {"sur le second écran", {1400, 100, 600, 400}, {1400, 100, 600, 400}},
        {"passé le bord droit du second", {2400, 100, 600, 400}, {1960, 100, 600, 400}},
        {"à cheval, surtout sur le second", {1200, 100, 600, 400}, {1280, 100, 600, 400}},
        {"à cheval, surtout sur le premier", {900, 100, 600, 400}, {680, 100, 600, 400}},
        {"revenu sur le premier", {100, 50, 600, 400}, {100, 50, 600, 400}},
        {"hors de tout écran, gardé sur le sien", {100, 2000, 600, 400}, {100, 624, 600, 400}},
    };
    for (const cas &c : lignes) {
        place_cadre(fenetre, c.demande);
        QApplication::processEvents();
        EXPECT_EQ(cadre_de(fenetre), c.attendu) << c.nom;
    }
}

// The main window on the second screen: the program's windows open there, those placed at
// fixed coordinates taken from that screen's corner, those never placed centred on it, those
// filling a screen filling that one.
TEST(deux_ecrans, fenetres_sur_l_ecran_de_la_fenetre_principale)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const garde_dans_ecran garde;
    QWidget principale;
    principale.setGeometry(1380, 100, 400, 300);
    principale.show();
    QApplication::processEvents();
    retient_fenetre_principale(&principale);
    const QRect droite = principale.screen()->geometry();
    ASSERT_EQ(droite.left(), 1280);
    EXPECT_EQ(ecran_programme(), principale.screen());
    EXPECT_EQ(sur_ecran_programme(QPoint(645, 0)), QPoint(1925, 0));
    EXPECT_EQ(sur_ecran_programme(QRect(0, 50, 600, 400)), QRect(1280, 50, 600, 400));
    // Hidden, as while the queries window stands in its place, it still names the screen.
    principale.hide();
    EXPECT_EQ(ecran_programme(), principale.screen());

    QWidget jamais_placee;
    jamais_placee.resize(300, 200);
    jamais_placee.show();
    QApplication::processEvents();
    EXPECT_TRUE(droite.contains(jamais_placee.geometry())) << jamais_placee.geometry();

    QWidget pleine;
    pleine.show();
    occupe_ecran(pleine);
    QApplication::processEvents();
    EXPECT_EQ(pleine.frameGeometry(), droite) << pleine.frameGeometry();

    // A window the program placed stays where it was put, on either screen.
    QWidget placee;
    placee.setGeometry(100, 100, 300, 200);
    placee.show();
    QApplication::processEvents();
    EXPECT_EQ(placee.geometry(), QRect(100, 100, 300, 200));
    retient_fenetre_principale(nullptr);
}
