#pragma once
// The simple criteria dialog "Requêtes simples": one characteristic, optionally one of its
// classes, and the commune, network and road filters. Created once when the queries mode
// starts and kept until it ends, so that its choices carry over from one query to the next;
// the queries window reads its controls after OK. It also pages the classes of the widths,
// ages and firms (adapte_classes), and rebuilds the multiple dialog's items when it does.
// The model side is queries/classes_criteres.h.

#include <QDialog>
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

// Shows the sheet-selection dialog for commune index `commune` and network choice `reseau`,
// modally over `parent`; true when the user confirmed a selection. Empty until that dialog
// exists, which counts as a cancelled selection.
inline std::function<bool(QWidget *parent, int commune, int reseau)> ouvre_selection_feuilles;

// The "Tri..." button of either criteria dialog, shared by both. A button pressed down asks
// for a sheet selection: confirmed, it replaces the road filter (road list hidden,
// `selection_active` 1); cancelled, the button comes back up. A button released gives the
// road filter back.
void bascule_selection_feuilles(QWidget *dialogue, QToolButton *bouton, QComboBox *voies,
                                int commune, int reseau, std::uint8_t &selection_active);
// The button and the road list as `selection_active` says, when a dialog comes up again.
void adapte_selection_feuilles(QToolButton *bouton, QComboBox *voies,
                               std::uint8_t selection_active);

class Tdialogue_requetes_simples : public QDialog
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

    // Item j of the communes is commune j (0: the whole community); item i of the networks
    // is network choice i; the roads start with "TOUT".
    QComboBox *LisTE_communes = nullptr;
    QComboBox *liste_reseaux = nullptr;
    QComboBox *LISTE_voies = nullptr;
    // Row k is characteristic k, named or not.
    QListWidget *Liste_caracteristiques = nullptr;
    // The classes of the chosen characteristic; one selected asks for a one-class query.
    QListWidget *liste_classes_caracteristiques = nullptr;
    QLabel *Label_classes = nullptr;
    QCheckBox *CheckBox_trait = nullptr;
    QRadioButton *RadioButton_km = nullptr;
    QRadioButton *RadioButton_m2 = nullptr;
    QToolButton *SpeedButton_selection_feuilles = nullptr;
    QFrame *Panel_ajuste_listes = nullptr;
    QPushButton *bouton_plus = nullptr;
    QPushButton *bouton_moins = nullptr;
    QPushButton *bouton_ok = nullptr;

    // The "Tri..." sheet selection replaces the road filter.
    std::uint8_t selection_active = 0;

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
    void SpeedButton_selection_feuillesClick();

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void FormCreate();
    bool multiple_visible() const;
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline Tdialogue_requetes_simples *dialogue_requetes_simples = nullptr;
