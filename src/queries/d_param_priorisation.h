#pragma once
// The prioritisation options of the works proposal, "Paramètres de priorisation": the table
// of notes drawn as a picture, and the three options (score by length instead of surface,
// short zones left out, their minimum length). The options live in u_cotyva for the whole
// run of the program and are never saved.

#include <QDialog>

class QCheckBox;
class QPainter;
class QPushButton;
class QSpinBox;

// The note table: surface states across, structure states down, the cell of note 0
// crossed out, the two lower rows bracketed in red "Reprofilage"; `largeur` x `hauteur`
// pixels from the painter's origin.
void dessine_matrice_priorite(QPainter &peintre, int largeur, int hauteur);

class Tdialogue_parametres_priorisation : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_parametres_priorisation(QWidget *parent = nullptr);

    QWidget *Image_matrice = nullptr;
    QCheckBox *CheckBox_budget_ignorer_largeur = nullptr;
    QCheckBox *CheckBox_budget_ignorer_petites_zones = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    // The dialog's choices into the program's options.
    void rend_options() const;

private:
    void FormCreate();
};
