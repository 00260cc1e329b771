/*
 * Connects windows through callbacks, so that they drive the web-map tools without holding the
 * window themselves. Each callback reads dialogue_outils_GE when it runs, not when it is set. Once
 * the window is deleted and the pointer nulled, the callbacks do nothing.
 */
#include "app/branchement_carte_web.h"

#include "cartography/d_outils_google_earth.h"
#include "core/D_fichie.h"
#include "queries/F_requet.h"
#include "sheets/F_saisie.h"

#include <QToolButton>

void cree_outils_carte_web()
{
    // A second call keeps the existing window and only sets the callbacks again.
    if (!dialogue_outils_GE)
        dialogue_outils_GE = new Tdialogue_outils_GE;
    desactive_bouton_carte_web = [] {
        if (dialogue_outils_GE)
            dialogue_outils_GE->ToolButton_fenetre_ge->setEnabled(false);
    };
    desactive_sauvegarde_carte_web = [] {
        if (dialogue_outils_GE)
            dialogue_outils_GE->ToolButton_sauve_web->setEnabled(false);
    };
}

void branche_carte_web()
{
    const auto montre = [](bool visible) {
        if (!dialogue_outils_GE)
            return;
        if (visible)
            dialogue_outils_GE->montre();
        else
            dialogue_outils_GE->hide();
    };
    if (fenetre_requetes) {
        fenetre_requetes->montre_outils_carte_web = montre;
        fenetre_requetes->active_outils_carte_web = [] {
            if (dialogue_outils_GE)
                dialogue_outils_GE->ToolButton_fenetre_ge->setEnabled(true);
        };
    }
    // This callback takes no argument: through it the tools can be shown, not hidden.
    if (fenetre_saisie)
        fenetre_saisie->montre_outils_carte_web = [montre] { montre(true); };
}
