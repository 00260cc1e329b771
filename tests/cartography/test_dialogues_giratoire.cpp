#include "support/champ_packe.h"
#include "cartography/D_ecart.h"
#include "cartography/D_giratoire.h"
#include "points_trace.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Whether a window manager's title bar shows the dialog's title whole: the title in bold
// beside the furniture of the bar (the window's icon, the iconify, maximise and close buttons
// and their margins: about 110 pixels as openbox draws them, which still draws the first two
// on a dialog that asks for none).
void titre_entier(const QWidget &dialogue)
{
    QFont gras = dialogue.font();
    gras.setBold(true);
    EXPECT_GE(dialogue.width(), QFontMetrics(gras).horizontalAdvance(dialogue.windowTitle()) + 110)
        << dialogue.windowTitle().toStdString();
}

} // namespace

TEST(dialogue_giratoire, chaque_fleche_glisse_chaque_point_d_un_metre_et_redessine)
{
    liste_points_gps points{point_trace(100, 200, 0.0f), point_trace(110, 190, 10.0f)};
    int dessins = 0;
    Tdialogue_giratoire dialogue(points, [&dessins] { ++dessins; });
    EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Giratoire"));
    EXPECT_EQ(dialogue.height(), 120);
    titre_entier(dialogue);
    EXPECT_EQ(dialogue.Button_nord->toolTip(), QStringLiteral("Glisse giratoire "));
    dialogue.show();
    QTest::mouseClick(dialogue.Button_nord, Qt::LeftButton);
    QTest::mouseClick(dialogue.Button_nord, Qt::LeftButton);
    QTest::mouseClick(dialogue.Button_est, Qt::LeftButton);
    EXPECT_EQ(valeur_de(points[0].x), 101);
    EXPECT_EQ(valeur_de(points[0].y), 202);
    QTest::mouseClick(dialogue.Button_ouest, Qt::LeftButton);
    QTest::mouseClick(dialogue.Button_sud, Qt::LeftButton);
    EXPECT_EQ(valeur_de(points[1].x), 110);
    EXPECT_EQ(valeur_de(points[1].y), 191);
    EXPECT_EQ(dessins, 5);
}

TEST(dialogue_ecart, propose_cinq_par_defaut_sans_zero_et_annule)
{
    Tdialogue_ecart dialogue;
    EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Ecartement de la voie"));
    titre_entier(dialogue);
    QStringList items;
    for (int k = 0; k < dialogue.ListBox_ecart->count(); ++k)
        items << dialogue.ListBox_ecart->item(k)->text();
    EXPECT_EQ(items, QStringList({"-5", "-4", "-3", "-2", "-1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(dialogue.ecart(), 5);

    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<Tdialogue_ecart *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->ListBox_ecart->setCurrentRow(2);
        QTest::mouseClick(d->bouton_ok, Qt::LeftButton);
    });
    EXPECT_EQ(choisit_ecart(), std::optional<int>(-3));
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<Tdialogue_ecart *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->bouton_annuler, Qt::LeftButton);
    });
    EXPECT_EQ(choisit_ecart(), std::nullopt);
}
