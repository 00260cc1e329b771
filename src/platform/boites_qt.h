#pragma once
// The real message boxes, on QMessageBox, with French buttons.

#include "platform/boites.h"

class QWidget;

// The window the user is working in, which owns the boxes and dialogs it opens: the modal
// dialog that runs, else the active window.
QWidget *fenetre_de_travail();

class repondeur_qt : public boites::repondeur
{
public:
    boites::reponse repond(const boites::boite &b) override;
};
