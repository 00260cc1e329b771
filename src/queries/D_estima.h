#pragma once
// The manual estimation dialog "Estimations manuelles": the commune, network and road
// filters, the task to price, and the unit-price tables of the chosen network in two grids
// (shoulders or ditches: 3 rows; structure or surface works: 12 rows), kept per network in
// the base's configur.ini (queries/tables_prix.h). Created when the queries mode starts and
// kept until it ends; the queries window reads its task, its tables and its filters after
// "Tache en cours" (accepted) or "Toutes Taches" (result resultat_toutes_taches).

#include "queries/composants_criteres.h"
#include "queries/tables_prix.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

inline const QString titre_estimations = QStringLiteral("Estimations manuelles");
inline const QString question_sauver_tables = QStringLiteral("Sauver les tables pour le réseau précédent?");
// The dialog's result for "Toutes Taches".
inline constexpr int resultat_toutes_taches = 8;

class Tdialogue_requetes_estimations : public t_dialogue_criteres
{
    Q_OBJECT

public:
    explicit Tdialogue_requetes_estimations(QWidget *parent);
    ~Tdialogue_requetes_estimations() override;

    QGroupBox *GroupBox_tache = nullptr;
    QRadioButton *Radio_Bouton_accotement_gauche = nullptr;
    QRadioButton *Radio_Bouton_accotement_droite = nullptr;
    QRadioButton *Radio_Bouton_fosse_gauche = nullptr;
    QRadioButton *Radio_Bouton_fosse_droite = nullptr;
    QRadioButton *Radio_Bouton_structure = nullptr;
    QRadioButton *Radio_Bouton_roulement = nullptr;
    // Row 0 holds the headings; rows 1.. the table's rows. Dependencies: flag, state,
    // technique, price. Pavement: flag, state a, state b, technique, dosage, price.
    QTableWidget *StringGrid_dependances = nullptr;
    QTableWidget *StringGrid_chaussee = nullptr;
    QPushButton *bouton_sauve_table_chaussee = nullptr;
    QPushButton *Bouton_tache_en_cours = nullptr; // the criteria block's OK button
    QPushButton *Bouton_toutes_taches = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // The tables of network reseau_tables, as last stored from the grids.
    t_tables_prix_estimation tables_prix_estimation;
    std::int32_t reseau_tables = 0;
    std::int32_t groupe_affiche = groupes_prix::accotements;
    std::uint8_t tables_modifiees = 0;

    // Task 1..6 of the selected radio button.
    std::int32_t tache_choisie() const;
    // The text of a grid cell, empty when it has none.
    static QString texte_cellule(const QTableWidget *grille, int colonne, int ligne);

    // Shows group `groupe` (1..4) in its grid from the tables.
    void remplit_tableaux(int groupe);
    // Stores the shown grid's flags, techniques, dosages and prices into the tables, each cut
    // to 11 characters.
    void memorise_tables();
    // Loads (modes 0, 1) or saves (2) the tables of reseau_tables; a failed save is shown.
    // true when it succeeded.
    bool fait_tables(int mode);

    void liste_reseauxChange();
    void bouton_sauve_table_chausseeClick();
    // A click in column 0 of a table row toggles its flag: "O" becomes "N", anything else "O".
    void StringGrid_MouseDown(QTableWidget *grille, int ligne, int colonne);

protected:
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void cree_grilles();
    void FormCreate();
    QTableWidget *grille_du_groupe(int groupe) const;
    void choisit_groupe(int groupe);
    QString chemin_configuration() const;
};

// The instance of the queries mode, owned by the main window while the mode lasts.
inline Tdialogue_requetes_estimations *dialogue_requetes_estimations = nullptr;
