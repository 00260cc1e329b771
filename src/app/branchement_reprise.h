#pragma once
// Opens the re-survey window from the main window's "Reprise Cartographie" entries and from
// the sheet save at the end of a GPS recording, neither of which knows the window.

class TFenetre_Principale;

void branche_reprise_cartographie(TFenetre_Principale &principale);
