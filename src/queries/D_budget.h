#pragma once
// The budget simulation dialog: the pavement of a commune measured per network category, a
// yearly estimate per category from ratios and frequencies (or typed, lock down), and the
// works proposal over six years or one (queries/proposition_travaux.h). Created when the
// queries mode starts, kept until it ends so that its texts survive from one showing to the
// next; shown modally by the queries window's "&Budget / travaux ..." entry.

#include "queries/proposition_travaux.h"
#include "queries/simulation_budget.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class TDialogue_budget : public QDialog
{
    Q_OBJECT

public:
    explicit TDialogue_budget(QWidget *parent = nullptr);
    ~TDialogue_budget() override;

    std::uint8_t selection_active = 0;
    double coeff_pixels = 1.0;
    metre_budget metre; // surfaces (m²) and lengths (km) per category
    std::array<double, nombre_categories_budget> budgets_categories{};
    std::array<double, 2 * nombre_categories_budget> estimations{};

    // The 16 fields by Tag (1..16 at [Tag - 1]) and the 8 estimate boxes by Tag.
    std::array<QLineEdit *, nombre_champs_budget> champs{};
    std::array<QLineEdit *, 2 * nombre_categories_budget> Memo_esti{};
    QLineEdit *Edit_saisie = nullptr;
    QComboBox *LisTE_communes = nullptr;
    QToolButton *SpeedButton_selection_feuilles = nullptr;
    QLabel *Label_total_longueur = nullptr;
    QLabel *Label_total_surface = nullptr;
    QLabel *Label_total_estim_ttc = nullptr;
    QWidget *paintbox_texte_travaux = nullptr;
    QPushButton *bouton_6ans = nullptr;
    QPushButton *bouton_1an = nullptr;
    QPushButton *bouton_parametres = nullptr;
    QToolButton *bouton_verrou = nullptr;
    QPushButton *bouton_aide = nullptr;
    QPushButton *Bouton_enregistre_configuration = nullptr;
    QPushButton *Bouton_apercu = nullptr;
    QPushButton *bouton_quitter = nullptr;

    textes_budget textes() const;
    QLineEdit *champ(int tag) const { return champs[std::size_t(tag - 1)]; }

    void REQUETE_METRE();
    void EditChange();
    void AFFICHE_METRE();
    void bouton_verrouClick();
    void MemoClick(int tag);
    void Edit_saisieChange();
    void Edit_saisieExit();
    void SpeedButton_selection_feuillesClick();
    void Bouton_enregistre_configurationClick();
    void Bouton_apercuClick();
    void bouton_parametresClick();
    // The works proposal over six years (true) or the first year.
    void REQUETE_PROPOSITION(bool six_ans);

protected:
    void showEvent(QShowEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void FormCreate();
    // Shows in red the fields whose text the estimates cannot read.
    void marque_champs();
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline TDialogue_budget *Dialogue_budget = nullptr;
