/*
 * Creates and frees the legend window and budget dialog, and joins them to the queries window
 * through callbacks that capture nothing and read the global pointers at each call.
 */
#include "queries/branchement_budget.h"

#include "queries/D_budget.h"
#include "queries/F_legend.h"
#include "queries/F_requet.h"

void cree_fenetres_legende_budget(QWidget *proprietaire)
{
    // A repeated call replaces the earlier pair; on the first, deleting null pointers does
    // nothing.
    libere_fenetres_legende_budget();
    // On top of the queries window, which it serves.
    fenetre_legende = new Tfenetre_legende(fenetre_requetes ? static_cast<QWidget *>(fenetre_requetes) : proprietaire);
    Dialogue_budget = new TDialogue_budget(proprietaire);
    fenetre_legende->relance_proposition = [](bool six_ans) {
        if (Dialogue_budget)
            Dialogue_budget->REQUETE_PROPOSITION(six_ans);
    };
    Tfenetre_requetes *requetes = fenetre_requetes;
    if (!requetes)
        return;
    requetes->complete_legende = [] {
        if (fenetre_legende)
            fenetre_legende->complete_legende();
    };
    requetes->montre_legende = [](bool montre) {
        if (!fenetre_legende)
            return;
        if (!montre) {
            fenetre_legende->hide();
            return;
        }
        fenetre_legende->show();
        // show() alone would not bring forward a legend that is already visible but covered.
        fenetre_legende->raise();
    };
    requetes->montre_budget = [] {
        if (Dialogue_budget)
            Dialogue_budget->exec();
    };
}

void libere_fenetres_legende_budget()
{
    delete fenetre_legende;
    // The callbacks stay installed and test this pointer, so null turns them into no-ops.
    fenetre_legende = nullptr;
    delete Dialogue_budget;
    Dialogue_budget = nullptr;
}
