#pragma once
// The simple criteria dialog "Requêtes simples": one characteristic, optionally one of its
// classes, and the commune, network and road filters. Created once when the queries mode
// starts and kept until it ends, so that its choices carry over from one query to the next;
// the queries window reads its controls after OK. It also pages the classes of the widths,
// ages and firms (adapte_classes), and rebuilds the multiple dialog's items when it does.
// The model side is queries/classes_criteres.h.

#include "queries/composants_criteres.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class Tdialogue_requetes_multiples;

inline const QString titre_requetes_simples = QStringLiteral("Requêtes simples");

class Tdialogue_requetes_simples : public t_dialogue_criteres
{
    Q_OBJECT

public:
    // `multiple`: see dialogue_multiple.
    explicit Tdialogue_requetes_simples(QWidget *parent,
                                        Tdialogue_requetes_multiples *multiple = nullptr);
    ~Tdialogue_requetes_simples() override;

    // The multiple dialog whose items follow this dialog's paging; none leaves them alone.
    // Usually set once it is created, after this one.
    QPointer<Tdialogue_requetes_multiples> dialogue_multiple;

    // Row k is characteristic k, named or not.
    QListWidget *Liste_caracteristiques = nullptr;
    // The classes of the chosen characteristic; one selected asks for a one-class query.
    QListWidget *liste_classes_caracteristiques = nullptr;
    QLabel *Label_classes = nullptr;
    QRadioButton *RadioButton_km = nullptr;
    QRadioButton *RadioButton_m2 = nullptr;
    QFrame *Panel_ajuste_listes = nullptr;
    QPushButton *bouton_plus = nullptr;
    QPushButton *bouton_moins = nullptr;

    // Labels shown from the first wearing course and structure, the simple form of the age
    // label 6, and the class list rebuilt when its labels have changed since it was built.
    void FormShow();
    // "Tri..." button and road list as selection_active says.
    void FormActivate();
    // The class list of the chosen characteristic, nothing selected.
    void Liste_caracteristiquesClick();
    // The class list only for the whole community: one class is shown commune by commune.
    void LisTE_communesChange();
    // Pages the chosen characteristic's classes by `pas` (+1, -1), then the multiple
    // dialog's items of the widths, ages or firms.
    void Bouton_plus_moinsClick(int pas);
    // Pages the classes of characteristic k and rebuilds this dialog's class list.
    void adapte_classes(int k, int pas);

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void FormCreate();
    bool multiple_visible() const;
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline Tdialogue_requetes_simples *dialogue_requetes_simples = nullptr;
