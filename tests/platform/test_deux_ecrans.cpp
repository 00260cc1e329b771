// A window placed by its frame on two screens side by side (0 and 1280, 1280 x 1024 each): the
// frame is kept inside the screen that holds the place asked, not the one the window is on.

#include "platform/cadre_fenetre.h"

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
