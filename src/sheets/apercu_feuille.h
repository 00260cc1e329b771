#pragma once
// The sheet window's preview: the open sheet's page composed (sheets/page_feuille.h) and
// handed to the print preview in the road-sheet view.

class Tfenetre_Feuille;

// Row 1's place on the shown zoom map goes into the legend's corner, marked by a red square;
// the view kind becomes the road-sheet preview; the preview is shown modally.
void montre_apercu_feuille(Tfenetre_Feuille &feuille);
