#pragma once
// Import of one map layer from a DXF drawing (AutoCAD R12 text DXF, national grid metres).
//
// The file is read as (group code, value) pairs, streamed in large blocks; nothing of the
// drawing is kept but the segments. Lines end with CR LF, LF or CR alone; a UTF-8
// byte-order mark is skipped; reading stops at the (0, EOF) pair or at a DOS end-of-file
// byte (0x1A), and blank lines at the very end are not a pair. A number line reads its
// leading number (blanks, sign, digits, fraction, exponent: "601000,5" reads 601000); a
// line that does not start with a number counts as 0 and is counted. What is read: the header variables $EXTMIN, $EXTMAX
// (the drawing's extent) and $LIMMIN; POLYLINE entities with their VERTEX entities up to
// SEQEND (flag 70 bit 1 of the POLYLINE itself: closed); LINE entities. What is deliberately
// not read: every other entity (LWPOLYLINE, ARC, CIRCLE, TEXT, INSERT...), block
// references, elevations (30, 31), bulges (42: arcs are read as their chords), widths,
// layers and colours.
//
// The extent is widened by the margin (metres) on every side; a segment is kept only when
// both its ends lie inside that frame, and a polyline stops at its first vertex outside.
// Segments are stored as metres from the frame's top-left corner, y counted downwards.

#include "core/listes_carte.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Layer kinds of an import (type_couche_import).
inline constexpr std::int32_t couche_frontieres = 1;
inline constexpr std::int32_t couche_routes = 2;
inline constexpr std::int32_t couche_hydraulique = 3;
inline constexpr std::int32_t couche_libre = 4;
inline constexpr int nombre_couches_import = 4;

// Preview image size, pixels: the scale is chosen so that the frame fits in it.
inline constexpr int largeur_apercu = 1280;
inline constexpr int hauteur_apercu = 870;

// Margin around the drawing's extent at program start and after each pre-scan, metres.
inline constexpr std::int32_t marge_import_initiale = 100;

// ymin of $EXTMIN above which the drawing is taken for Lambert 93 (metres).
inline constexpr double seuil_lambert93 = 3000000.0;

// One imported segment: the layout of Carvolan's layer node. Ends in metres from the
// frame's top-left corner: x = X - xmin, y = ymax - Y (whole metres). attribut is left at
// its default by the import.
using noeud_segment = maillon_couche;

// listes_segments_import[k - 1]: the segments of layer kind k, in file order.
using t_listes_segments_import = std::array<std::vector<noeud_segment>, nombre_couches_import>;

// The frame of a reading (etendue_dxf), metres: the drawing's extent with the margin, its
// left edge moved to $LIMMIN X and its bottom to $LIMMIN Y when those lie strictly inside
// it (a $LIMMIN anywhere else, such as a CAD program's far placeholder, is ignored); after a
// Lambert 93 conversion, the converted extent (bounding box of the four converted corners,
// rounded, margin included).
struct etendue_import
{
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
};

// Outcome of one reading, consumed by the preview window.
struct resultat_import_dxf
{
    std::int32_t type_couche = couche_frontieres;
    etendue_import etendue;
    // Metres per preview pixel (at least 1), and the frame's width and height in preview
    // pixels. Computed on the unconverted extent when converting.
    std::int32_t divide = 0;
    std::int32_t maxix = 0;
    std::int32_t maxiy = 0;
    bool conversion_lambert93 = false;
    // Segments of this layer kind, in file order. Zero-length segments (both ends on the
    // same whole metre) are not kept.
    std::vector<noeud_segment> segments;
    // Number lines the reading used that did not start with a number: each counted as 0
    // (a point then falls outside the frame and is dropped), and the file line of the first.
    std::int64_t valeurs_illisibles = 0;
    std::int64_t ligne_premiere_valeur_illisible = 0;
};

// Parameters of one reading.
struct parametres_import_dxf
{
    std::int32_t type_couche = couche_frontieres; // 1 to 4; only kind 1 closes polylines
    std::int32_t marge = marge_import_initiale;   // metres
    bool conversion_lambert93 = false;
    // Program folder (no trailing "/"): where the coordinate definitions are written and
    // read when converting.
    QString repertoire_depart;
};

// Outcome of the pre-scan made when a file is chosen.
struct examen_dxf
{
    bool entites_presentes = false; // a POLYLINE or a LINE
    bool lambert93_probable = false; // $EXTMIN Y above seuil_lambert93
    // Without POLYLINE or LINE: the entity kinds the drawing holds instead (LWPOLYLINE,
    // ARC, INSERT...), in order of first appearance, the first few only.
    QStringList entites_non_lues;
};

// Texts shown by the import.
inline constexpr char question_lambert93[] =
    "Cette couche semble être du lambert 93. Voulez-vous la transformer en lambert II étendu ?";
inline constexpr char texte_dxf_binaire[] = "DXF binaire non pris en charge";

// Pre-scan of `chemin` into `examen` (reset first). std::nullopt when it ran; otherwise the
// French message to show, naming the file: unreadable file, binary DXF.
[[nodiscard]] std::optional<QString> examine_dxf(const QString &chemin, examen_dxf &examen);

// What to tell the user when the pre-scan found no POLYLINE and no LINE.
QString message_aucune_entite_lue(const QString &chemin, const examen_dxf &examen);

// The note shown after a reading that met number lines it could not read; std::nullopt
// when there were none.
std::optional<QString> avis_valeurs_illisibles(const QString &chemin,
                                               const resultat_import_dxf &resultat);

// Reads the layer of `chemin` into `resultat` (emptied first). std::nullopt on success;
// otherwise the French message to show, naming the file (and the line where one is at
// fault), and `resultat` holds no segment: unreadable or binary file, a group code that
// does not read, an extent that is not finite, absurdly large or not positive (margin
// included), conversions that cannot be set up, a point that does not convert.
[[nodiscard]] std::optional<QString> importe_dxf(const QString &chemin,
                                                 const parametres_import_dxf &parametres,
                                                 resultat_import_dxf &resultat);

// Moves the segments of a roads, hydrography or free layer, read in the frame whose
// top-left corner is (xr, yr) world metres, into the base's frame (limite_x, limite_y), so
// that they are relative to the base's map like its border layer.
void deplace_dans_cadre_base(std::vector<noeud_segment> &segments, double xr, double yr,
                             std::int32_t limite_x, std::int32_t limite_y);
