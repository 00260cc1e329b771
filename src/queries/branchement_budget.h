#pragma once
// The legend window and the budget dialog of a queries mode: created when the mode starts,
// plugged into the queries window's seams, freed when it ends.

class QWidget;

// Replaces the legend window and the budget dialog (the budget dialog copies the simple
// dialog's communes, which must exist by then). `proprietaire`: the main window.
void cree_fenetres_legende_budget(QWidget *proprietaire);
// Frees both; the queries window's seams then do nothing.
void libere_fenetres_legende_budget();
