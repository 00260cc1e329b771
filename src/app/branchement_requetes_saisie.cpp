/*
 * Sets callbacks that carry a limit pick from the label dialog to the entry window and back.
 * consulte_limite opens the consultation with a motif, and termine_choix_etiquette returns a motif
 * with the consulted section. Both windows must exist before the call, since their members are
 * assigned untested.
 */
#include "app/branchement_requetes_saisie.h"

#include "app/F_princi.h"
#include "queries/D_apercu.h"
#include "queries/D_progra.h"
#include "queries/F_requet.h"
#include "queries/troncon_etiquette.h"
#include "sheets/F_saisie.h"
#include "sheets/branchement_tablette.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

void branche_requetes_et_saisie(TFenetre_Principale &principale, t_saisie_tablette &tablette)
{
    fenetre_requetes->MONTRE_FENETRE_SAISIE = [] {
        if (fenetre_saisie)
            fenetre_saisie->montre_consultation(motif::section_choisie);
    };
    for (QAction *entree : principale.MenuItem_Etiquettes_travaux->actions())
        QObject::connect(entree, &QAction::triggered, &principale, [entree, &tablette] {
            ouvre_programme_etiquettes(entree->data().toInt());
            // The dialog can be null even after the opening call; its callbacks are set at each
            // opening.
            if (!dialogue_programme)
                return;
            dialogue_programme->montre_apercu = [] { montre_apercu_requete(fenetre_requetes); };
            dialogue_programme->consulte_limite = [&tablette](std::int32_t motif) {
                if (!fenetre_saisie)
                    return;
                // tablette is held by reference, so it must still exist when a limit is consulted.
                tablette.relache_boutons();
                fenetre_saisie->montre_consultation(motif);
                fenetre_saisie->ComboBox_voies->setEnabled(false);
            };
        });
    tablette.limite_etiquette_refusee = [](const enreg_section &section, bool precedent) {
        if (!dialogue_programme || !fenetre_saisie)
            return false;
        const int n = dialogue_programme->programme.etiquette_courante;
        // True refuses the section. With no current label (n = 0) nothing is refused, and place(n)
        // is not reached.
        return n > 0
               && limite_refusee(dialogue_programme->programme.place(n).etiquette, section,
                                 fenetre_saisie->motif_consultation, precedent);
    };
    fenetre_saisie->termine_choix_etiquette = [](std::int32_t motif) {
        if (dialogue_programme)
            dialogue_programme->termine_choix_limite(motif, fenetre_saisie->consultee.section);
    };
}
