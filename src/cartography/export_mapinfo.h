#pragma once
// The MapInfo export of the open year: MIF/MID interchange files and a MapInfo workspace in
// <year>/mapinfo/, which desktop GIS programs open (GDAL, hence QGIS, reads MIF/MID).
//
// Written, all in Windows-1252 with CRLF line ends and "." decimals:
//   Donne_VC.mif/.mid  sections of network classes below '5', with the chosen columns
//   Donne_ND.mif/.mid  the other sections, road code only
//   Frontier.mif       the border layer (map layer 1)
//   Communes.mif, Lieux.mif, Voies.mif, symboles.mif   the four text-dressing layers
//   carvolan.wor       the workspace that imports and shows them
//
// Every file is prepared complete in a temporary file before any of them replaces an earlier
// export, so a failed export (full disk, read-only folder) leaves the earlier one whole.
//
// Not written: MID files for the border and text layers (their one ID column stays empty),
// and any style beyond the fixed pens and the layer fonts.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "core/configuration_base.h"
#include "core/dossier_base.h"
#include "core/listes_carte.h"

#include <QByteArray>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

inline constexpr int nombre_items_export_mapinfo = 30;
inline const QString texte_non_utilise = QStringLiteral("Non utilisé");
inline const QString nom_dossier_mapinfo = QStringLiteral("mapinfo");
inline const QString nom_espace_travail = QStringLiteral("carvolan.wor");
inline const QString message_lancer_mapinfo = QStringLiteral("Lancer MAPINFO ?");
inline const QString message_lancement_mapinfo_impossible = QStringLiteral("IMPOSSIBLE de Lancer MAPINFO !!!");

// The MIF files of an export, in the order a GIS without workspaces gets them (the last one
// drawn on top): the border, the two section tables, then the text layers.
QStringList fichiers_mif_export();

// What the program `programme` (key "mapinfow") is started with on the export of
// `dossier_mapinfo`: the workspace, or for QGIS, which has no reader of MapInfo workspaces,
// the MIF files themselves so that the layers show.
QStringList arguments_lancement_mapinfo(const QString &programme, const QString &dossier_mapinfo);

// The 30 texts of the column list; the characteristics' names `noms` (23, empty = unused)
// fill items 6 to 28, an unused one reading texte_non_utilise.
QStringList textes_items_export(std::span<const QString> noms);

// A column name MapInfo accepts, made from an item's text: letters (those Windows-1252
// holds), digits and "_" only, every run of other characters becoming one "_", no final
// "_", no leading digit, at most 31 characters.
QString nom_colonne_mif(const QString &texte);

struct colonne_mif
{
    QString nom;
    QString type; // "Char(5)", "Decimal(6, 3)", ...
};
// The columns of Donne_VC for the chosen items (indexes into the list, any order, taken in
// list order): "Voie" first, then each item's column (two for item 0), every name unique
// without regard to case by a suffix "_2", "_3" ... kept within 31 characters.
std::vector<colonne_mif> colonnes_donnees(const QStringList &textes_items, std::span<const int> items);

// The MIF header: kind 1 Donne_VC (with `colonnes`), 2 Donne_ND, 3 Frontier, 4 a text layer.
QByteArray entete_mif(int genre, systeme_coordonnees systeme, std::span<const colonne_mif> colonnes = {});
QByteArray ligne_coordsys(systeme_coordonnees systeme);

// What a section's values are read against.
struct references_export
{
    std::span<const std::array<QString, 10>> libelles; // per characteristic, class 1 at [0]
    std::span<const enreg_commune> communes;
    std::span<const enreg_entreprise> entreprises;
};

// The MID value of characteristic k (0..22) of `code_etats`: a value label, a year or a
// firm name; empty when there is none.
QString valeur_caracteristique(int k, QByteArrayView code_etats, const references_export &references);
// A two-character age: "" for two blanks, "20" + pair up to "50", "19" + pair above.
QString annee_de_paire(QByteArrayView paire);
// A text value between double quotes, in Windows-1252: a double quote inside is doubled and
// a control character (a line end would start a new row) becomes a blank.
QByteArray valeur_texte_mid(QByteArrayView octets_windows);
// The text of a MIF Text object between double quotes: there a double quote inside is
// written \" (GDAL and MapInfo read "" as nothing) and a backslash \\, so that GDAL reads
// the text as stored; a control character becomes a blank.
QByteArray texte_objet_mif(QByteArrayView octets_windows);

// One MID row of Donne_VC (without its line end); `surface` in thousands of m².
QByteArray ligne_mid(const enreg_section &section, const enreg_commentaire &commentaire, double surface,
                     std::span<const int> items, const references_export &references);

// angle in degrees as the workspace writes it: " 4.50000000000000E+0001" (23 characters).
QByteArray texte_angle_mif(double degres);

// A layer font of configur.ini ("fonte" of a dressing section).
struct fonte_mif
{
    QFont fonte;          // what texts are measured with
    int style = 0;        // 1 bold + 2 italic + 4 underline
    std::uint32_t couleur = 0; // MapInfo colour: 0xRRGGBB
};
fonte_mif lit_fonte_mif(const QString &valeur);
// MapInfo colour of a Windows colour value: one of the 16 standard colours with its red and
// blue bytes swapped, 0 for any other.
std::uint32_t couleur_mif(std::uint32_t couleur_windows);

QByteArray espace_de_travail(systeme_coordonnees systeme);

// Extent of a text in pixels as a display draws it with `fonte`.
using mesure_texte = std::function<QSize(const QFont &fonte, const QString &texte)>;
QSize mesure_ecran(const QFont &fonte, const QString &texte);

// Everything the export reads besides sections.dat, commenta.dat and the dressing files.
struct contexte_export_mapinfo
{
    QString dossier_annee; // ends with "/"
    systeme_coordonnees systeme = systeme_coordonnees::lambert_2_etendu;
    std::vector<QString> noms; // the characteristics' names (empty = unused)
    std::vector<std::array<QString, 10>> libelles;
    std::vector<enreg_commune> communes;
    std::vector<enreg_entreprise> entreprises;
    std::span<const maillon_section> sections; // surfaces, by record number
    std::span<const maillon_couche> frontieres; // map-relative ends
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    std::int32_t divide = 0;
    std::array<QString, 4> fontes; // "fonte" of the four dressing sections
    mesure_texte mesure = mesure_ecran;
};
// The open base's context (u_cotyva and its configur.ini).
contexte_export_mapinfo contexte_base_ouverte();

// Told before each file is built (its name, e.g. "2020/mapinfo/Donne_VC.mif" as the user
// reads it) and after each block of sections.
using progression_export = std::function<void(const QString &fichier, qint64 fait, qint64 total)>;

// Writes the export into contexte.dossier_annee + "mapinfo/" (made when missing). The message
// naming the file when a file cannot be read or written; nothing of an earlier export is
// then replaced.
[[nodiscard]] std::optional<QString> export_mapinfo(const contexte_export_mapinfo &contexte,
                                                    std::span<const int> items,
                                                    const progression_export &progression = {});
