#pragma once
// The listing of a query or of a works budget as a table: one row per run of consecutive
// sections of one road, sheet, commune and class (or one row per works zone of budget.csv),
// with per-road (per-group) closing rows and a grand total; and its export as a spreadsheet.
//
// A row keeps its numbers as numbers and the few texts it needs; a cell's text, as the
// listing grid shows it in its fixed-pitch font, is written when the cell is shown, printed
// or exported: numbers in a field of 9 characters, columns 3 to 10 filled on the left to
// (column width div 8) characters (but on the header row).

#include "core/carte_zoom.h"
#include "core/configuration_base.h"
#include "core/listes_carte.h"
#include "platform/memoire.h"
#include "queries/tables_prix.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int colonnes_listing = 12;
// Design widths of the grid's columns, pixels.
inline constexpr std::array<int, colonnes_listing> largeurs_colonnes_listing{38, 38, 156, 54, 53, 54,
                                                                             43, 67, 60, 46, 79, 83};
extern const std::array<QString, colonnes_listing> entetes_listing;
inline const QString texte_total_listing = QStringLiteral("Total");
inline const QString texte_totaux_listing = QStringLiteral("Totaux");
inline const QString message_repertoire_vide = QStringLiteral("Repertoire vide");

// The colour of the figures of column `colonne` (black for the other columns), shown and
// printed alike; a run of dashes or underscores stays black.
QColor couleur_colonne_listing(int colonne);
// Whether a row whose column 4 holds `cellule_4` is a road's total row, its figures on silver.
inline bool ligne_total_listing(QStringView cellule_4)
{
    return cellule_4.size() == texte_total_listing.size() + 1 && cellule_4.startsWith(u' ')
           && cellule_4.mid(1) == texte_total_listing;
}

// Decimals of the numbers of each column.
inline constexpr std::array<int, colonnes_listing> decimales_listing{0, 0, 0, 3, 3, 3, 1, 0, 0, 0, 0, 0};

// The texts of the cells other than a row's label and codes, on the few rows that have any
// (the header, closing, budget and pavement rows): the rows of sections hold none, and a
// listing of a whole base holds some hundred thousand of them. Shared between copies until
// one of them changes: every road's closing rows are copies of the same ones.
class autres_textes_listing
{
public:
    QString texte(int colonne) const { return d_ ? d_->textes[std::size_t(colonne)] : QString(); }
    void pose(int colonne, const QString &texte)
    {
        if (!d_)
            d_ = new textes;
        d_->textes[std::size_t(colonne)] = texte;
    }

private:
    struct textes : QSharedData
    {
        std::array<QString, colonnes_listing> textes;
    };
    QSharedDataPointer<textes> d_;
};

// A row kept small, the whole table being built again at every listing: numbers as numbers,
// the commune and road codes as the bytes of their record, the label shared with the sheet
// list, other texts apart.
struct ligne_listing
{
    // The text of cell `colonne` (0 to colonnes_listing - 1) as the grid shows it.
    QString cellule(int colonne) const;
    // The number that text shows (nombre_cellule of it), without writing the whole cell.
    double valeur(int colonne) const;
    // The number the cell was given by pose_nombre, whose text it shows; none for a text.
    std::optional<double> nombre(int colonne) const
    {
        if (colonne < 3 || colonne > 10 || colonne >= colonnes || !(en_nombres_ >> colonne & 1u))
            return std::nullopt;
        return nombres_[std::size_t(colonne - 3)];
    }
    void pose_texte(int colonne, const QString &texte);
    // Columns 3 to 10 only.
    void pose_nombre(int colonne, double valeur)
    {
        nombres_[std::size_t(colonne - 3)] = valeur;
        en_nombres_ |= std::uint16_t(1u << colonne);
    }
    // A commune (column 0, at most 3 bytes) or road code (column 1, at most 5 bytes) in
    // Windows-1252, decoded when the cell is shown.
    void pose_code(int colonne, QByteArrayView octets_windows);

    // Record indexes (from 0) of the row's first and last sections; none on the header row.
    // Separator and total rows carry those of the row above them.
    std::optional<std::int32_t> premier;
    std::int32_t dernier = 0;
    std::uint8_t colonnes = colonnes_listing; // the cells from this column on are empty
    bool entete = false; // the header row: texts as they stand

private:
    QString texte(int colonne) const;

    std::array<double, 8> nombres_{}; // columns 3 to 10
    QString libelle_;                 // column 2
    autres_textes_listing autres_;
    std::array<char, 8> codes_{};     // column 0 at [0, 3), column 1 at [3, 8)
    std::uint8_t longueur_code_ = 0;
    std::uint8_t longueur_voie_ = 0;
    std::uint8_t en_codes_ = 0;       // bit c: cell c (0 or 1) is in codes_
    std::uint16_t en_nombres_ = 0;    // bit c: cell c is nombres_[c - 3]
};

struct contenu_listing
{
    int nombre_colonnes = colonnes_listing;
    // [0]: the header row. A listing of a whole base is tens of megabytes of rows.
    std::vector<ligne_listing, allocateur_grandes_pages<ligne_listing>> lignes;
    bool repertoire_vide = false;      // sections.dat holds no record: only the header
};

// The columns a view kind keeps.
int colonnes_du_listing(std::int32_t type_requete, std::int32_t tache_estimation);
// A pavement estimation (kind 3, task 5 or 6): dosage, tonnage and cost columns.
bool listing_chaussee(std::int32_t type_requete, std::int32_t tache_estimation);
bool listing_budget(std::int32_t type_requete);

// What a listing is built from.
struct source_listing
{
    std::int32_t type_requete = 0;
    std::int32_t tache_estimation = 0;
    const t_liste_sections *sections = nullptr; // one node per record, file order
    const t_liste_feuilles *feuilles = nullptr; // ascending first records
    QString dossier_annee;                      // ending with "/"
    // The pavement prices of a pavement estimation: the row of a section's class in the
    // task's table gives technique, dosage and unit price. nullptr: no prices.
    const t_tables_prix_estimation *tables_prix = nullptr;
};

QString message_ligne_budget_incomplete(const QString &chemin, int ligne);
QString message_ligne_budget_enregistrements(const QString &chemin, int ligne);
QString message_ligne_budget_nombre(const QString &chemin, int ligne, const QString &champ);

// Fills `tableau` (replaced whole). The message when sections.dat or budget.csv cannot be
// read, when the file and the section list disagree, or when a line of budget.csv is short,
// holds a field that is not a number or record indexes outside 0 <= first <= last < the
// section count; `tableau` then holds only its header row.
[[nodiscard]] std::optional<QString> complete_tableau(const source_listing &source,
                                                      contenu_listing &tableau);

// The label of the sheet that holds record `index`: the last sheet whose first record is
// not above it; empty when none.
QString libelle_feuille_de(const t_liste_feuilles &feuilles, std::int32_t index);

// The sections of records premier..dernier drawn in red, 12 pixels wide, onto a zoom map
// drawn with `transformation` (a row of the listing located on the map).
void surligne_lignes_listing(QPainter &peintre, const transformation_zoom &transformation,
                             std::span<const maillon_section> noeuds, std::int32_t premier,
                             std::int32_t dernier);

// ---- spreadsheet export ---------------------------------------------------------------

// The title block of the listing dialog.
struct titres_export
{
    QString date;
    QString annee;
    QString caracteristique;
    QString reseau;
    QStringList legende;
};

inline const QString nom_fichier_export = QStringLiteral("CARVOLAN.xls");
QString message_export_trop_long(qsizetype lignes);

// The workbook of `tableau`: the title block, the column titles, then one row per group
// row (column 4 a number other than 0). Commune names come from `communes`. The message,
// and nothing built, when the rows would not fit in the 16-bit row numbers.
[[nodiscard]] std::optional<QString> classeur_listing(const contenu_listing &tableau,
                                                      const titres_export &titres,
                                                      std::int32_t type_requete,
                                                      std::int32_t tache_estimation,
                                                      std::span<const enreg_commune> communes,
                                                      QByteArray &octets);

// Replaces (or creates) the spreadsheet file with `octets`; the message naming it when it
// cannot be written (the old file then stays as it was).
[[nodiscard]] std::optional<QString> ecrit_classeur(const QString &chemin, QByteArrayView octets);

// A cell's number: its text without blanks read with "."; 0 when it is not a number.
double nombre_cellule(const QString &texte);
// Whether `texte` is one of the closing rows' runs of "-" or "_", made longer than any
// column so that the grid cuts it at the column's edge.
bool cellule_de_remplissage(QStringView texte);
