#pragma once
// The spreadsheet file of a listing: a minimal binary workbook of one sheet (a run of BIFF
// records: BOF, the code page, one font and one cell format, text and number cells, EOF),
// which Excel, LibreOffice Calc and Gnumeric open. Texts are stored in Windows-1252, numbers
// as 64-bit IEEE doubles, rows and columns from 0 on 16 bits each; every cell uses format 0.
//
// Not written: number formats, column widths.

#include <QByteArray>
#include <QString>
#include <cstdint>

// Rows and columns are 16-bit: nothing beyond this row can be addressed.
inline constexpr int derniere_ligne_classeur = 65535;

class classeur_biff
{
public:
    // BOF of a worksheet; `version` fills its bytes 8 and 9 (always 0 here). Then the code
    // page (1252), the font and the cell format the cells refer to.
    void ecrit_debut_classeur(std::uint16_t version = 0);
    // A text cell. A character outside Windows-1252 is written as '?'; a text longer than
    // 65535 - 8 bytes is cut there.
    void ecrit_cellule_texte(int colonne, int ligne, const QString &texte);
    void ecrit_cellule_nombre(int colonne, int ligne, double valeur);
    void ecrit_fin_classeur();

    const QByteArray &octets() const { return octets_; }

private:
    void entete(std::uint16_t type, std::uint16_t longueur);
    void mot(std::uint16_t valeur);

    QByteArray octets_;
};
