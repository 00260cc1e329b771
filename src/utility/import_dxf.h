#pragma once
// Import of one map layer from a DXF drawing (AutoCAD R12 text DXF, national grid metres).
//
// The file is read as (group code, value) pairs, streamed in large blocks; nothing of the
// drawing is kept but the segments. What is read: the header variables $EXTMIN, $EXTMAX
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
// left edge moved to $LIMMIN X and its bottom to $LIMMIN Y when those lie inside; after a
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
};

// Texts shown by the import.
inline constexpr char question_lambert93[] =
    "Cette couche semble être du lambert 93. Voulez-vous la transformer en lambert II étendu ?";

// Pre-scan of `chemin`. std::nullopt when the file cannot be read.
[[nodiscard]] std::optional<examen_dxf> examine_dxf(const QString &chemin);

// Reads the layer of `chemin` into `resultat` (emptied first). std::nullopt on success;
// otherwise the French message to show, naming the file, and `resultat` holds no segment:
// unreadable file, a number that does not read, an extent or a coordinate that is not
// finite or absurdly large, conversions that cannot be set up, a point that does not
// convert.
[[nodiscard]] std::optional<QString> importe_dxf(const QString &chemin,
                                                 const parametres_import_dxf &parametres,
                                                 resultat_import_dxf &resultat);

// Moves the segments of a roads, hydrography or free layer, read in the frame whose
// top-left corner is (xr, yr) world metres, into the base's frame (limite_x, limite_y), so
// that they are relative to the base's map like its border layer.
void deplace_dans_cadre_base(std::vector<noeud_segment> &segments, double xr, double yr,
                             std::int32_t limite_x, std::int32_t limite_y);
