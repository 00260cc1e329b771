#include "platform/barre_boutons.h"
#include "platform/cadre_fenetre.h"
#include "platform/programme_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

// Qt's standard buttons speak French while the translations are loaded.
TEST(programme_qt, boutons_standard_en_francais)
{
    const auto texte = [](QDialogButtonBox::StandardButton quel) {
        QDialogButtonBox boite(quel);
        return boite.button(quel)->text().remove(u'&');
    };
    {
        const traductions_qt traductions;
        ASSERT_TRUE(traductions.chargees()) << "Qt's French translations are not installed";
        EXPECT_EQ(texte(QDialogButtonBox::Cancel), "Annuler");
        EXPECT_EQ(texte(QDialogButtonBox::Yes), "Oui");
        EXPECT_EQ(texte(QDialogButtonBox::No), "Non");
        EXPECT_EQ(texte(QDialogButtonBox::Save), "Enregistrer");
        // The print dialogs' texts this Qt's catalogue lacks, and one it has.
        EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesDialog", "Printer Properties"),
                  "Propriétés de l'imprimante");
        EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), "Avancé");
        EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Long side binding"), "Reliure côté long");
        EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesDialog", "Job Options"), "Options de la tâche");
        EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Advanced"), "Advanced");
    }
    EXPECT_EQ(texte(QDialogButtonBox::Cancel), "Cancel") << "removed with the object";
}

// Buttons placed at fixed places keep them when a neighbour is hidden; a popup opens under
// its button.
TEST(programme_qt, boutons_a_places_fixes)
{
    QWidget fenetre;
    QWidget barre(&fenetre);
    barre.setGeometry(0, 18, 400, 35);
    QPushButton a(&barre), b(&barre), c(&barre);
    place_boutons({&a, &b, nullptr, &c}, QPoint(1, 1), QPoint(52, 0), QSize(52, 33));
    b.hide();
    fenetre.show();
    EXPECT_EQ(a.geometry(), QRect(1, 1, 52, 33));
    EXPECT_EQ(c.geometry(), QRect(1 + 3 * 52, 1, 52, 33));
    EXPECT_EQ(position_menu_sous(c, fenetre), QPoint(1 + 3 * 52, 18 + 1 + 33));
}

// A frame that runs off the screen comes back in; one larger than the screen is shrunk to it.
TEST(programme_qt, cadre_rentre_dans_l_ecran)
{
    const QRect ecran(0, 0, 1280, 1024);
    struct cas { QRect cadre; QRect attendu; };
    const cas table[] = {
        {{900, 53, 380, 995}, {900, 29, 380, 995}},      // the sheet window 22 px low
        {{1, 20, 1280, 1044}, {0, 0, 1280, 1024}},       // a whole-screen dialog framed
        {{-10, -5, 200, 100}, {0, 0, 200, 100}},
        {{1200, 1000, 200, 100}, {1080, 924, 200, 100}},
        {{100, 100, 200, 100}, {100, 100, 200, 100}},    // inside: left alone
    };
    for (const cas &c : table)
        EXPECT_EQ(rentre_dans(c.cadre, ecran), c.attendu) << c.cadre.x() << "," << c.cadre.y();
    EXPECT_EQ(rentre_dans(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

// A dialog is shown wide enough for its whole title, beside the window manager's buttons.
TEST(programme_qt, dialogue_assez_large_pour_son_titre)
{
    const garde_dans_ecran garde;
    QDialog dialogue;
    dialogue.setWindowTitle(QStringLiteral("C:/base/2020/CARVOLAN.xls . Ouvrir avec ?"));
    dialogue.setFixedSize(120, 80);
    dialogue.show();
    QApplication::processEvents();
    EXPECT_GE(dialogue.width(), largeur_titre(dialogue));
    EXPECT_GT(largeur_titre(dialogue), 120);
}

// A dialog titled before it shows, as in its constructor, opens at its layout's size when that
// is wider than its title: its controls whole, not cut to the title's width.
TEST(programme_qt, dialogue_titre_avant_d_etre_montre_garde_sa_disposition)
{
    const garde_dans_ecran garde;
    QWidget proprietaire;
    QDialog dialogue(&proprietaire);
    dialogue.setWindowTitle(QStringLiteral("Ignorer sectionnement"));
    auto *disposition = new QHBoxLayout(&dialogue);
    for (int i = 0; i < 4; ++i)
        disposition->addWidget(new QCheckBox(QStringLiteral("Etat assainissement"), &dialogue));
    dialogue.show();
    QApplication::processEvents();
    EXPECT_GE(dialogue.width(), disposition->minimumSize().width());
    EXPECT_GE(dialogue.width(), largeur_titre(dialogue));
}
