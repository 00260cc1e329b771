/*
 * Fills the entry window's hooks with lambdas that create the sheet window and forward commands to
 * it, and gives each sheet window hooks that call back. The lambdas hold the entry window by
 * reference, so it must outlive them.
 */
#include "branchement_saisie.h"

#include "sheets/D_feuill.h"
#include "sheets/apercu_feuille.h"
#include "sheets/F_feuill.h"
#include "sheets/F_saisie.h"

namespace {

Tfenetre_Feuille *feuille_de(const Tfenetre_saisie &saisie)
{
    // Null when there is no sheet window or it has another type, hence the test in each caller.
    return qobject_cast<Tfenetre_Feuille *>(saisie.fenetre_feuille());
}

} // namespace

void branche_fenetre_feuille(Tfenetre_saisie &saisie)
{
    saisie.cree_fenetre_feuille = [&saisie](QWidget *proprietaire) -> QWidget * {
        auto *feuille = new Tfenetre_Feuille(proprietaire);
        feuille->lit_section_saisie = [&saisie] { saisie.lit_section_courante(); };
        feuille->feuille_prete = [&saisie](bool nouvelle) { saisie.feuille_prete(nouvelle); };
        feuille->remet_saisie_a_zero = [&saisie] { saisie.mise_a_zero(); };
        feuille->montre_apercu = [feuille] { montre_apercu_feuille(*feuille); };
        // The sheets dialog is a shared pointer that may be null, so it is joined only if it
        // exists when the sheet window is created.
        if (dialogue_feuilles)
            saisie.branche_dialogue_feuilles(*dialogue_feuilles);
        return feuille;
    };
    saisie.feuille_nouvelle = [&saisie] {
        if (Tfenetre_Feuille *feuille = feuille_de(saisie))
            (void)feuille->bouton_nouvelleClick();
    };
    saisie.feuille_ouvrir = [&saisie] {
        if (Tfenetre_Feuille *feuille = feuille_de(saisie))
            (void)feuille->bouton_ouvrirClick();
    };
    saisie.feuille_apercu = [&saisie] {
        if (Tfenetre_Feuille *feuille = feuille_de(saisie))
            feuille->bouton_apercuClick();
    };
}
