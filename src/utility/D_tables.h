#pragma once
// The reference-table dialog: one grid of names and codes for the communes or the firms
// (utility/tables_reference.h holds the rows, cuts, checks and writers). OK runs the checks
// and closes only when none fails; the command that opened the dialog writes the rows.

#include "utility/tables_reference.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace carvodex {

class Tdialogue_tables : public QDialog
{
    Q_OBJECT

public:
    // Loads the table of `genre` from `chemin_configur`.
    Tdialogue_tables(tables_reference::genre_table genre, const QString &chemin_configur,
                     QWidget *parent = nullptr);

    // The grid's rows below the header: row r of the table is row r + 1 of the grid.
    QTableWidget *StringGrid_tables = nullptr;
    QPushButton *bouton_modele = nullptr;
    QPushButton *bouton_ok = nullptr;
    QPushButton *bouton_annuler = nullptr;

    // The rows as they stand in the grid.
    tables_reference::grille_table grille() const;

    // Every failed check shows its warning; the dialog closes with OK when none fails.
    void bouton_okClick();
    // Chooses another base's configur.ini, then copie_modele.
    void Bouton_modele_iniClick();
    // The model's table replaces the grid's rows when the question is answered Yes.
    void copie_modele(const QString &chemin_modele);

private:
    void affiche(const tables_reference::grille_table &grille);
    void StringGrid_tablesSetEditText(int ligne, int colonne);
    void StringGrid_tablesSelectCell(int ligne, int colonne);

    tables_reference::genre_table genre_;
    tables_reference::grille_table chargee_; // for the locks
    bool affichage_ = false;
};

} // namespace carvodex
