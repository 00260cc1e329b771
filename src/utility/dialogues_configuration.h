#pragma once
// What the configuration dialogs of Carvodex share: their OK and Cancel row, and the choice of
// another base's configur.ini as a model.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace carvodex {

// OK and Cancel at the bottom right of `dialogue`; Cancel rejects, and OK accepts unless
// `ok_verifie` (the dialog connects its own checks).
QHBoxLayout *boutons_ok_annuler(QDialog *dialogue, QPushButton *&ok, QPushButton *&annuler,
                                bool ok_verifie = false);

// The configur.ini of another base, chosen in the open dialog titled `titre`; empty when none
// is chosen.
QString choisit_configur_modele(QWidget *parent, const QString &titre);

} // namespace carvodex
