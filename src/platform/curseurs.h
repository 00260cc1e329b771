#pragma once
// The program's numbered screen cursors: 1 "selection", 2 "move". Their pictures are
// compiled into the executable (resources/carvolan.qrc); resources/genere_images.py draws
// them and states the hot spots used here.

#include <QCursor>

// Loads both pictures into their slots; needs a QGuiApplication. A picture that cannot be
// loaded leaves its slot empty. Calling it again reloads.
void charge_curseurs_ecran();

// The cursor of slot 1 or 2; the standard arrow for any other number or an empty slot.
QCursor curseur_ecran(int numero);
