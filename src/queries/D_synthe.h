#pragma once
// The pavement-state synthesis window: four 4 x 4 tables, one per network category, of
// 3-D blocks whose size and red shade grow with the value of their pair of states, in one of
// four views; the commune and road lists filter it. Created, shown modally and freed by the
// queries window's "&Synthèse états chaussée ..." item. The computation and the texts are
// queries/synthese_etats.h's.
//
// The file is read when the window is shown and when a list changes, never on a mere
// activation: the question about incomplete sections comes at most once per showing.

#include "queries/synthese_etats.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QToolButton;
class QPushButton;
class grille_synthese;

class Tdialogue_synthese : public QDialog
{
    Q_OBJECT

public:
    explicit Tdialogue_synthese(QWidget *parent = nullptr);

    QComboBox *LisTE_communes = nullptr;
    QComboBox *LISTE_voies = nullptr;
    QLabel *Label_titre_voie = nullptr;
    QLabel *Label_annee = nullptr;
    QToolButton *SpeedButton_pcent_km = nullptr;
    QToolButton *SpeedButton_pcent_m2 = nullptr;
    QToolButton *SpeedButton_km = nullptr;
    QToolButton *SpeedButton_m2 = nullptr;
    QPushButton *bouton_apercu = nullptr;
    QPushButton *bouton_quitter = nullptr;
    // stringgrid_cate1 .. StringGrid_cate4, category c at [c - 1].
    std::array<grille_synthese *, 4> grilles{};

    double coeff_pixels = 1.0;
    std::uint8_t demande_incomplets = 0;
    double facteur_profondeur = 0.0;
    double facteur_teinte = 0.0;
    resultat_synthese synthese;
    std::int32_t type_vue = vue_synthese::pourcent_km;

    // Computes the matrix for the lists (mode 1), or writes carvolan.csv and opens it with
    // the spreadsheet (mode 2); mode 1 offers the incomplete sections once per showing.
    void REQUETE_SYNTHESE(int mode);
    void PREPARE_DESSIN();
    void SpeedButton_le_typeClick(int tag);
    void LisTE_communesClick();
    void bouton_apercuClick();

    // What a data or header cell shows, drawn by the grids.
    void dessine(QPainter &p, const QRect &cellule, int categorie, int colonne, int ligne) const;
    void ENTETES(QPainter &p, const QRect &cellule, bool surface, int etat) const;

protected:
    void showEvent(QShowEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    void cree_composants();
    filtre_synthese filtre() const;
};
