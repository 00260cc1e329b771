#pragma once
// The screen the program works on. On the desktop the forms were laid out for, a window placed
// at fixed coordinates (a form's Left and Top, a docking at x = 645) lands on the primary
// screen, where the main window lies. With two screens the user may put the main window on
// either: the program's windows then open on the screen that holds it, their fixed coordinates
// taken from that screen's corner.

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Marks `fenetre` as the program's main window (each program sets its own once made); nullptr
// forgets it. The window is not owned; once destroyed it is forgotten.
void retient_fenetre_principale(QWidget *fenetre);

// The screen that holds the main window; the primary screen while there is no main window.
// nullptr only when the system has no screen at all.
QScreen *ecran_programme();

// The full and the available (panels left out) areas of the program's screen, empty without one.
QRect geometrie_ecran_programme();
QRect zone_ecran_programme();

// `point` or `cadre` given from the program's screen's corner, in desktop coordinates.
QPoint sur_ecran_programme(QPoint point);
QRect sur_ecran_programme(QRect cadre);
