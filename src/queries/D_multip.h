#pragma once
// The multiple criteria dialog "Requêtes multiples": up to 10 classes of any
// characteristics, the classes of one characteristic or-ed together and the characteristics
// combined with "Et" or "Ou", with the commune, network and road filters. Created once when
// the queries mode starts and kept until it ends; the queries window reads its controls after
// OK and runs bouton_resumeClick, which leaves the criteria in u_cotyva::criteres_multiples.
// The model side is queries/classes_criteres.h.

#include "queries/composants_criteres.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

inline const QString titre_requetes_multiples = QStringLiteral("Requêtes multiples");

class Tdialogue_requetes_multiples : public t_dialogue_criteres
{
    Q_OBJECT

public:
    // `simple`: the simple dialog whose filter lists it takes; none reads them from the base.
    explicit Tdialogue_requetes_multiples(QWidget *parent, const t_dialogue_criteres *simple = nullptr);
    ~Tdialogue_requetes_multiples() override;

    QWidget *Panel_listing = nullptr;
    QLabel *Label_liste_classes = nullptr;
    // Item k * 6 + c is class c + 1 of characteristic k: its index is its criterion code.
    QListWidget *Liste_caracteristiques_classes = nullptr;
    QPushButton *bouton_resume = nullptr;
    QPushButton *bouton_mise_a_zero = nullptr;
    QRadioButton *radiobouton_et = nullptr;
    QRadioButton *radiobouton_ou = nullptr;
    // Beside the item under the mouse when its classes can be paged.
    QFrame *Panel_ajuste_listes = nullptr;
    QPushButton *bouton_plus = nullptr;
    QPushButton *bouton_moins = nullptr;

    QWidget *Panel_resume = nullptr;
    QLabel *Label_resume_selection = nullptr;
    QPlainTextEdit *Memo_resume = nullptr;
    QPushButton *bouton_listes_classes = nullptr;

    // Height of an item of the criteria list, pixels.
    static constexpr int hauteur_item = 16;

    // "Tri..." button and road list as selection_active says; the criteria of the last
    // query selected again.
    void FormActivate();
    // Refuses an 11th selected item: `item` is unselected again with an error box.
    void Liste_caracteristiques_classesClick(QListWidgetItem *item);
    // The pointer at `y` pixels in the list's viewport: the +/- panel beside the item there
    // when its classes can be paged, hidden otherwise.
    void Liste_caracteristiques_classesMouseMove(int y);
    // Pages the classes of the item beside the +/- panel by `pas` (+1, -1) and rebuilds
    // that characteristic's items.
    void bouton_plus_moinsClick(int pas);
    // Items k * 6 + c of characteristics premiere..derniere from the current labels, after
    // giving the ages their six-class label 6 when mode is 2. Rebuilt items are unselected.
    void mise_a_jour_liste(int mode, int premiere, int derniere);
    // The selected items become u_cotyva::criteres_multiples and the summary lines; while
    // the dialog is shown the summary replaces the list.
    void bouton_resumeClick();
    void bouton_listes_classesClick();
    // No criteria, nothing selected.
    void bouton_mise_a_zeroClick();

protected:
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void FormCreate(const t_dialogue_criteres *simple);

    // Item whose classes the +/- panel pages; -1 while it is hidden.
    int item_ajuste_ = -1;
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline Tdialogue_requetes_multiples *dialogue_requetes_multiples = nullptr;
