#pragma once
// The program's numbered screen cursors: 1 "selection", 2 "move". Their pictures are
// compiled into the executable (resources/carvolan.qrc); resources/genere_images.py draws
// them and states the hot spots used here.

#include <QCursor>
#include <QPixmap>

// Loads both pictures into their slots; needs a QGuiApplication. A picture that cannot be
// loaded leaves its slot empty. Calling it again reloads.
void charge_curseurs_ecran();

// The cursor of slot 1 or 2; the standard arrow for any other number or an empty slot.
QCursor curseur_ecran(int numero);

// The picture of cursor 1 or 2 (the buttons that choose it show it), whether or not the slots
// are loaded; null for any other number.
QPixmap image_curseur_ecran(int numero);

// The hourglass over the whole program for the life of the object: a long handler declares
// one first and the cursor comes back however the handler ends.
class sablier_programme
{
public:
    sablier_programme();
    ~sablier_programme();
    sablier_programme(const sablier_programme &) = delete;
    sablier_programme &operator=(const sablier_programme &) = delete;
};
