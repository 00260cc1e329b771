/*
 * Computes the fixed places of toolbar buttons and the point where a button's menu opens.
 */
#include "barre_boutons.h"

#include <QWidget>

void place_boutons(std::initializer_list<QWidget *> boutons, QPoint origine, QPoint pas, QSize taille)
{
    QPoint place = origine;
    for (QWidget *bouton : boutons) {
        if (bouton)
            bouton->setGeometry(QRect(place, taille));
        // Outside the test, so a null entry still uses up its place.
        place += pas;
    }
}

QPoint position_menu_sous(const QWidget &bouton, const QWidget &fenetre)
{
    return bouton.mapTo(&fenetre, QPoint(0, bouton.height()));
}
