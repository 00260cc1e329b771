#pragma once
// The offset chooser of a stored sheet's trace: metres to the right (negative: to the left).

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

class Tdialogue_ecart : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_ecart(QWidget *parent = nullptr);

    QListWidget *ListBox_ecart = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // The metres chosen.
    int ecart() const;
};

// Shows the chooser modally with "5" selected; the metres chosen, nullopt on Cancel.
std::optional<int> choisit_ecart(QWidget *parent = nullptr);
