/*
 * Gates a close request on the shared program state; deletion is deferred because the window is
 * still handling its own event.
 */
#include "fenetre_longue_vie.h"

#include "core/u_cotyva.h"

#include <QCloseEvent>
#include <QWidget>

void garde_fermeture(QWidget &fenetre, QCloseEvent &evenement)
{
    if (u_cotyva::etat_programme != u_cotyva::programme_en_fermeture) {
        evenement.ignore();
        return;
    }
    evenement.accept();
    fenetre.deleteLater();
}
