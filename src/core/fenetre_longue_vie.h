#pragma once
// The windows created at start-up live until "Quitter": before it, a close request from the
// system does nothing (their own buttons hide them); once "Quitter" has set etat_programme,
// closing frees them.

class QCloseEvent;
class QWidget;

// For a long-lived window's closeEvent: ignores the request while the program runs; during
// "Quitter" accepts it and has the window deleted.
void garde_fermeture(QWidget &fenetre, QCloseEvent &evenement);
