#pragma once
// Joins the field-entry window and the sheet window it creates: each reaches the other only
// through the std::function members set here, so that either can be built and tested alone.

class Tfenetre_saisie;

// Makes `saisie` create a sheet window (owned by it) when it is shown for entry, with the
// sheet window's and its sheets dialog's calls back into `saisie`, and routes the sheet
// menu's "Nouvelle", "Ouvrir" and preview to that window's buttons.
void branche_fenetre_feuille(Tfenetre_saisie &saisie);
