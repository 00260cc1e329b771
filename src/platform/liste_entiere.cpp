#include "liste_entiere.h"

#include "platform/police_ajustee.h"

#include <QComboBox>
#include <QFontMetrics>

void montre_entrees_entieres(QComboBox &liste)
{
    QString plus_long;
    int largeur = 0;
    const QFontMetrics mesure(liste.font());
    for (int i = 0; i < liste.count(); ++i) {
        const int l = mesure.horizontalAdvance(liste.itemText(i));
        if (l > largeur) {
            largeur = l;
            plus_long = liste.itemText(i);
        }
    }
    // The arrow and the frame take about 24 pixels of the list's width.
    constexpr int fleche_et_cadre = 24;
    liste.setFont(police_ajustee(liste.font(), plus_long, liste.width() - fleche_et_cadre));
}
