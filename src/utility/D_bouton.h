#pragma once
// "Configuration bouton": the short label shown on a tablet button, the long label Carvolan
// uses as the value's label, and the button's hint.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace carvodex {

class Tdialogue_boutons : public QDialog
{
    Q_OBJECT

public:
    Tdialogue_boutons(const QString &court, const QString &long_, const QString &bulle,
                      QWidget *parent = nullptr);

    QLineEdit *Edit_court = nullptr;      // at most 8 characters
    QLineEdit *edit_long = nullptr;       // at most 18 characters
    QLineEdit *edit_info_bulle = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // A text the button cannot keep is refused over the dialog, which stays open with what
    // was typed; otherwise the dialog closes with OK.
    void bouton_okClick();
};

} // namespace carvodex
