#pragma once
// "Configuration Etiquette": the title and the quote of the current works label (15 lines of
// designation, unit, quantity and unit price, each line's total and the totals before tax,
// VAT and tax included at the program's VAT rate). Both "OK" and "Annuler" keep the edits:
// the caller stores them into the label's record once the dialog closes. For the labels
// without quote (set "4") it edits the title only.

#include "queries/etiquettes_travaux.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

inline constexpr std::int32_t mode_devis_sans = 1; // set "4"
inline constexpr std::int32_t mode_devis_avec = 2;

// Column widths of the quote grid; the label panels scale them.
inline constexpr std::array<int, 6> largeurs_colonnes_devis = {20, 238, 27, 70, 72, 112};

class Tdialogue_etiquettes : public QDialog
{
public:
    explicit Tdialogue_etiquettes(QWidget *parent = nullptr);

    std::int32_t mode_devis = mode_devis_avec;

    QLineEdit *Edit_titre = nullptr;
    QTableWidget *StringGrid_devis = nullptr;
    QLabel *Label_ht_titre = nullptr;
    QLabel *Label_tva_titre = nullptr;
    QLabel *Label_ttc_titre = nullptr;
    QLabel *Label_ht = nullptr;
    QLabel *Label_tva = nullptr;
    QLabel *Label_ttc = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;
    QPushButton *bouton_couleurs = nullptr;
    QMenu *PopupMenu_lignes = nullptr;

    // The colours dialog for the current label.
    std::function<void()> montre_couleurs;

    // Fills the dialog from a record and computes the totals.
    void remplit_etiquette(const enreg_etiquette &etiquette);
    // The dialog's title and lines stored into a record (cuts and numbers as stored).
    void stocke(enreg_etiquette &etiquette) const;
    grille_devis grille() const;
    totaux_devis totaux() const;
    // Font point size of the grid: the label panels scale their fonts from it.
    int taille_police_grille() const;

    // ---- handlers ----------------------------------------------------------------------
    void FormShow();
    // After every edit: the cell cut to its column's length, the totals computed again.
    void StringGrid_devisKeyUp(int ligne, int colonne);
    void MenuItem_Inserer_ligneClick();
    void MenuItem_effacer_ligneClick();
    // "OK" and "Annuler" alike close the dialog, whose edits the caller stores: a title or
    // quote that cannot be stored as typed is refused with a message and the dialog stays.
    void done(int resultat) override;

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void ecrit_grille(const grille_devis &g);
    void calcule();
    bool remplissage_ = false;
};
