#pragma once
// Makes the web-map tool window and connects it to the windows of the lower floors that show
// it, hide it or set its buttons: the queries window, the entry window and the open dialog.

// Once, at start, in the order of the long-lived windows: makes the window (hidden until
// "Requêtes " shows it) and connects the open dialog's seams.
void cree_outils_carte_web();
// Once, at start, after the queries window and the entry window exist.
void branche_carte_web();
