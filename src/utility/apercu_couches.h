#pragma once
// Carvodex's layer preview and the saving of what it shows: the outside of the commune
// filled in blue, the drop shadow along the border, the border layer file with its shadow
// hatch, the other layer files, and the map frame of configur.ini.
//
// Everything here works on the 1280 x 870 preview picture, pixel by pixel: which segments
// are saved and where the shadow strokes go depend on the picture's pixels, so lines and
// fills are drawn by our own raster code (platform/trace_image.h, platform/remplissage.h),
// never by QPainter. The picture must be Format_RGB32 (image_apercu_vierge() makes one).
//
// Segments come from the DXF import as map-relative metres: x from the frame's left edge,
// y downwards from its top edge. The pixel of a node coordinate is (x div divide,
// y div divide), the division truncating towards zero.

#include "base/fichiers_couches.h"
#include "core/listes_carte.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace apercu_couches {

inline constexpr int largeur_image = 1280; // pixels
inline constexpr int hauteur_image = 870;
inline constexpr QRgb blanc = 0xFFFFFFFF;
inline constexpr QRgb noir = 0xFF000000;
// The outside of the commune.
inline constexpr QRgb bleu = 0xFF0000FF;

// The flood fill of the outside starts here: the frame's margin keeps it off the border.
inline constexpr QPoint depart_remplissage{1, 1};
// A shadow stroke runs at most this many pixels beyond its first one.
inline constexpr int portee_ombre = 10;

// Where the preview's pixels sit in the world. For the border layer: the extent of the last
// DXF reading, margin included; for the other layers: the base's limite_x and limite_y, into
// which the import moved their segments.
struct cadre_apercu
{
    double xmin = 0.0;        // world X of the picture's left edge, metres
    double ymax = 0.0;        // world Y of its top edge, metres
    std::int32_t divide = 1;  // metres per pixel, > 0
    std::int32_t maxix = 0;   // width of the extent in pixels (full size)
    std::int32_t maxiy = 0;
};

// A white picture of the preview's size, Format_RGB32.
QImage image_apercu_vierge();

// Pixel of a segment end.
QPoint pixel_noeud(std::int32_t x, std::int32_t y, std::int32_t divide);

// Draws each segment in black, both ends plotted. `aller_retour`: also traced back from
// the second end to the first, as the border layer is drawn (a line and its way back may
// differ by a pixel where the rounding falls on a half).
void trace_segments(QImage &image, std::span<const maillon_couche> segments, std::int32_t divide,
                    bool aller_retour = false);

// The clean picture of a reading, before any fill: for the border layer its segments (there
// and back); for another layer the base's border records `frontiere_base` (world metres,
// there and back) and then the layer's segments. `cadre` is the picture's frame.
QImage image_apercu_propre(int type, std::span<const maillon_couche> segments,
                           std::span<const enreg_segment_couche> frontiere_base,
                           const cadre_apercu &cadre);

// The margin after one more press of "Décale": half again, rounded (100, 150, 225, 338...).
std::int32_t marge_decalee(std::int32_t marge);

// Fills in blue everything connected to pixel (1, 1) that is not black: the outside of a
// closed border. A border with a gap lets the fill run inside too. Returns the pixels filled.
qint64 remplit_exterieur(QImage &image);

// true when (x, y) lies in the picture and has that colour (alpha ignored).
bool pixel_de_couleur(const QImage &image, int x, int y, QRgb couleur);

// The shadow strokes of the border `frontiere` on the filled picture, world metres,
// attribute -1: for each pixel walked along a segment whose diagonal neighbour (x+2, y+2) is
// blue and none of (x-1, y-1)..(x-3, y-3) is, a 45° stroke from (x+1, y+1) as long as the
// run of blue pixels among (x+1, y+1)..(x+10, y+10) plus one, when that is at least 2. The
// picture is not changed.
std::vector<enreg_segment_couche> traits_ombre(const QImage &image,
                                               std::span<const maillon_couche> frontiere,
                                               const cadre_apercu &cadre);

// The same walk, drawing each stroke in black as soon as it is found: later pixels of the
// walk see the strokes already drawn, as the preview shows them.
void dessine_ombre(QImage &image, std::span<const maillon_couche> frontiere,
                   const cadre_apercu &cadre);

// The finished preview of a layer from the clean picture: outside filled in blue, then for
// the border layer the shadow, for roads and hydrography their segments drawn again in
// black unless both end pixels are blue. The free layer gets the fill only.
QImage image_apercu_final(const QImage &image_propre, int type,
                          std::span<const maillon_couche> segments, const cadre_apercu &cadre);

// Records of the border layer file from the clean picture: the border segments whose two end
// pixels are black on the filled picture (an end outside the picture is not black), then
// the shadow strokes.
std::vector<enreg_segment_couche> enregs_frontiere(const QImage &image_propre,
                                                   std::span<const maillon_couche> frontiere,
                                                   const cadre_apercu &cadre);

// Records of a roads, hydrography or free layer file: every segment except those whose two
// end pixels are blue on `image` and those whose two ends are one point in world metres.
// `image` is the clean picture: these layers are not clipped to the commune on saving
// (Carvolan paints the outside of the commune over them).
std::vector<enreg_segment_couche> enregs_autre_couche(const QImage &image,
                                                      std::span<const maillon_couche> segments,
                                                      const cadre_apercu &cadre);

// Writes the map frame into [titre] of the configur.ini at `chemin_configur`: limite_x =
// Round(xmin), limite_y = Round(ymax), divide, maxix div 2, maxiy div 2 (Carvolan doubles
// the halves). The message when the file cannot be written (unchanged on disk then).
[[nodiscard]] std::optional<QString> ecrit_cadre_carte(const QString &chemin_configur,
                                                       const QString &titre,
                                                       const cadre_apercu &cadre);

// The save of layer `type` (1..4) into `dossier_annee`. The layer file is written whole
// first; for the border layer the map frame is written only once the file is in place, so
// a failed save never pairs a new frame with an old border. The message of the first step
// that failed; nothing after it is written.
[[nodiscard]] std::optional<QString> sauve_couche(const QString &dossier_annee,
                                                  const QString &chemin_configur,
                                                  const QString &titre, int type,
                                                  const QImage &image_propre,
                                                  std::span<const maillon_couche> segments,
                                                  const cadre_apercu &cadre);

QString message_cadre_non_ecrit(const QString &chemin_configur);

} // namespace apercu_couches
