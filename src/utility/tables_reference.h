#pragma once
// The base's two reference tables as Carvodex edits them: the communes ([COMMUNES], keys
// "1".."70", name and 3-digit INSEE code) and the firms ([ENTREPRISES], keys "1".."40", name
// and 2-character code; key "1" is always "," for the empty firm). One grid of two columns
// serves both; this unit holds its rows, the cuts of what is typed, the checks of OK and the
// writers. The dialog (utility/D_tables) only shows the rows.
//
// A code once stored is never changed or removed here: the code cells of the rows loaded
// with a code are locked, so that the sections that carry it keep their commune or firm.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

class fichier_ini;

namespace tables_reference {

enum class genre_table { communes, entreprises };

inline const QString titre_communes = QStringLiteral("Table Maitres d'Ouvrages");
inline const QString titre_entreprises = QStringLiteral("Table entreprises");

inline const QString message_code_non_numerique =
    QStringLiteral("Caractère alphanumérique interdit dans code!!!");
inline const QString message_doublons_codes = QStringLiteral("Doublons dans les numeros!!!");
inline const QString message_doublons_noms = QStringLiteral("Doublons dans les noms!!!");
// The value is stored as "name,code": a comma would split it elsewhere on reloading.
inline const QString message_virgule =
    QStringLiteral("Virgule interdite dans un nom ou un code!!!");
inline const QString message_caractere_non_stockable =
    QStringLiteral("Caractère impossible à enregistrer dans configur.ini!!!");
inline const QString message_codification_obligatoire =
    QStringLiteral("La codification est obligatoire, sinon toute requête sera nulle !!!");
QString question_modele(genre_table genre);

// What sets the two tables apart.
struct description_table
{
    QString titre;       // the dialog's caption
    QString bulle;       // the grid's hint
    QStringView section; // of configur.ini
    int lignes;          // grid rows, the header row included: one row per key read
    int lignes_fixes;    // the header row, and for the firms the empty firm's row
    int longueur_nom;    // Windows-1252 bytes, one per character
    int longueur_code;
};
const description_table &description(genre_table genre);

struct ligne_table
{
    QString nom;
    QString code;
    bool code_verrouille = false; // loaded with a code: the cell cannot be edited
};

struct grille_table
{
    genre_table genre = genre_table::communes;
    // description(genre).lignes rows; row 0 is the header row and stays empty.
    std::vector<ligne_table> lignes;
};

grille_table grille_vide(genre_table genre);

// The table of `genre` from `configur`: each key "1".."N" that has a value fills the next
// row from row 1 (missing keys leave no gap), name and code its first two comma fields.
// N = 70 for the communes and 40 for the firms, as Carvolan reads them.
grille_table charge(const fichier_ini &configur, genre_table genre);

enum class colonne { nom = 0, code = 1 };
// What the cell keeps of `texte`: at most the field's length.
QString coupe(genre_table genre, colonne c, const QString &texte);
// Whether the code cell of `ligne` can be edited.
bool code_modifiable(const grille_table &grille, int ligne);

struct defaut_table
{
    QString message;
    int ligne; // the row to make current
};

// The checks of OK, each run on its own, in this order: the commune codes of three digits,
// duplicate codes, duplicate names (exact, case-sensitive comparisons, empty values never
// duplicates), then a comma in a name or code and a character that configur.ini cannot
// hold. One entry per check that fails, with the last faulty row. Empty: the table can be
// written.
std::vector<defaut_table> verifie(const grille_table &grille);

// Rewrites the table's keys in the configur.ini at `chemin_configur` from the grid in one
// write. Communes: the coded rows become keys 1..n in row order and keys n+1..70 are
// removed; firms: key 1 = "," (the empty firm), each coded row r (2..40) key r, the other
// keys up to 40 removed. Keys beyond those the grid holds, which Carvolan does not read,
// stay. `nombre_ecrites` gets n (the communes written; the firms written for the other
// table). The message when the file cannot be written (unchanged on disk then).
[[nodiscard]] std::optional<QString> ecrit(const QString &chemin_configur,
                                           const grille_table &grille, int &nombre_ecrites);

// Before the firms' table shows: [ENTREPRISES] 1 = ",", the tablet list's first item.
[[nodiscard]] std::optional<QString> ecrit_entreprise_vide(const QString &chemin_configur);

// The table of `genre` taken from another base's configur.ini `chemin_modele`, every row
// emptied first, the model's code cells locked as on a load. Nothing is written: OK writes
// the rows into the open base.
grille_table copie_modele(const QString &chemin_modele, genre_table genre);

} // namespace tables_reference
