#pragma once
// The real message boxes, on QMessageBox, with French buttons.

#include "platform/boites.h"

class repondeur_qt : public boites::repondeur
{
public:
    boites::reponse repond(const boites::boite &b) override;
};
