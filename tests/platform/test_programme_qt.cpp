#include "platform/barre_boutons.h"
#include "platform/programme_qt.h"

#include <QCoreApplication>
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
