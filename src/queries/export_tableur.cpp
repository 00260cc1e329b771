/*
 * Builds the workbook by appending records to octets_ in the order of the calls; nothing already
 * written is changed later. The caller must therefore make the opening call first, then add the
 * cells, and end with ecrit_fin_classeur before taking octets(). Each record is a header from
 * entete followed by exactly the number of body bytes announced there, which is how a reader finds
 * the next record.
 */
#include "queries/export_tableur.h"

#include "platform/texte_windows.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint16_t type_bof = 0x0809;
constexpr std::uint16_t type_label = 0x0204;
constexpr std::uint16_t type_number = 0x0203;
constexpr std::uint16_t type_eof = 0x000A;
constexpr std::uint16_t type_codepage = 0x0042;
constexpr std::uint16_t type_font = 0x0031;
constexpr std::uint16_t type_xf = 0x0043;
constexpr std::uint16_t feuille_de_calcul = 0x0010;
constexpr std::uint16_t page_windows_1252 = 1252;
constexpr std::uint16_t hauteur_fonte_twips = 200; // 10 points
const QByteArray nom_fonte = QByteArrayLiteral("Arial");


} // namespace

void classeur_biff::mot(std::uint16_t valeur)
{
    // Low byte first, as BIFF wants: 0x0809 is stored as 09 08.
    octets_.append(char(valeur & 0xFF));
    octets_.append(char(valeur >> 8));
}

void classeur_biff::entete(std::uint16_t type, std::uint16_t longueur)
{
    mot(type);
    mot(longueur);
}

void classeur_biff::ecrit_debut_classeur(std::uint16_t version)
{
    entete(type_bof, 8);
    mot(version);
    mot(feuille_de_calcul);
    mot(0);
    mot(0);
    // A BOF of version 0 makes readers take the stream as a BIFF2 sheet: they then want its
    // code page, a font and the format record (XF 0) every cell refers to.
    entete(type_codepage, 2);
    mot(page_windows_1252);
    // Five fixed bytes (height, attributes, name length) plus the name: 5 + 5 = 10 for Arial.
    entete(type_font, std::uint16_t(5 + nom_fonte.size()));
    mot(hauteur_fonte_twips);
    mot(0); // regular
    octets_.append(char(nom_fonte.size()));
    octets_.append(nom_fonte);
    entete(type_xf, 4);
    octets_.append(QByteArray(4, '\0')); // font 0, general format, unlocked, no borders
}

void classeur_biff::ecrit_cellule_texte(int colonne, int ligne, const QString &texte)
{
    QByteArray octets = texte_windows::encode_remplace(texte);
    // The record length has 16 bits and also counts the 8 fixed bytes, so at most 65527 bytes of
    // text fit.
    if (octets.size() > 0xFFFF - 8)
        octets.truncate(0xFFFF - 8);
    entete(type_label, std::uint16_t(8 + octets.size()));
    // Not checked: row 65536 would wrap to 0, so the caller must stay within
    // derniere_ligne_classeur.
    mot(std::uint16_t(ligne));
    mot(std::uint16_t(colonne));
    mot(0); // format index
    mot(std::uint16_t(octets.size()));
    octets_.append(octets);
}

void classeur_biff::ecrit_cellule_nombre(int colonne, int ligne, double valeur)
{
    // Three 2-byte fields and an 8-byte double: 6 + 8 = 14.
    entete(type_number, 14);
    mot(std::uint16_t(ligne));
    mot(std::uint16_t(colonne));
    mot(0);
    static_assert(std::endian::native == std::endian::little);
    char bits[sizeof(double)];
    std::memcpy(bits, &valeur, sizeof bits);
    octets_.append(bits, sizeof bits);
}

void classeur_biff::ecrit_fin_classeur()
{
    entete(type_eof, 0);
}
