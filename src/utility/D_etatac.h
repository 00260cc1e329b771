#pragma once
// "Options TYPE ETAT ACCOTEMENT": the shoulder-state buttons of the tablet, either the three
// states or the simple option (grass or pavement).

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace carvodex {

class Tdialogue_options_etat_accotement : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_options_etat_accotement(bool simple, QWidget *parent = nullptr);

    QRadioButton *rb_original = nullptr;
    QRadioButton *rb_simple = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;
};

} // namespace carvodex
