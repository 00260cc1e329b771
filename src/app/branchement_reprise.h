#pragma once
// Opens the re-survey window from the main window's "Reprise Cartographie" entries and from
// the sheet save at the end of a GPS recording, neither of which knows the window.

class TFenetre_Principale;

class QString;

void branche_reprise_cartographie(TFenetre_Principale &principale);

// The window the save opens on the sheet's new trace (`chemin_trace` its place, `points` the
// file that holds it meanwhile): shown modally over the active window; when it closes the
// open sheet's rows lie on the re-surveyed trace.
void ouvre_reprise_automatique(const QString &chemin_trace, const QString &points);
