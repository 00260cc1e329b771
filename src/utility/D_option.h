#pragma once
// "Configuration caractéristiques": whether a tablet row is used, and the caption of a free
// row (the only rows whose caption can be edited).

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace carvodex {

class Tdialogue_options : public QDialog
{
    Q_OBJECT

public:
    Tdialogue_options(const QString &libelle, bool libelle_modifiable, bool utilise,
                      QWidget *parent = nullptr);

    QLineEdit *Edit_ligne = nullptr; // at most 25 characters
    QRadioButton *RadioButton_oui = nullptr;
    QRadioButton *RadioButton_non = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;
};

} // namespace carvodex
