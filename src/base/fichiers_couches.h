#pragma once
// The map-layer files (fron_ign.qnv, cart_ign.qnv, hydr_ign.qnv, libr_ign.qnv) and the
// text-dressing files (h_commun.dat, h_lieux.dat, h_voies.dat, h_symbol.dat) of a year
// folder, and the dressing font keys of configur.ini. Carvodex writes the layers, the
// dressing editor writes the dressing; the base loader, the MapInfo export and the commune
// extraction read them. Both are typed files without header, packed little-endian records.
//
// Readers return every whole record as stored; they do not interpret the layer attribute
// (always -1) nor the dressing record's reserved bytes. A missing file is created empty and
// reads as an empty layer; a trailing part of a record is ignored with a warning (the file
// is left as it is).
// Writers rewrite the whole file through a temporary file and a rename.

#include "platform/chaine_courte.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

class fichier_ini;

static_assert(std::endian::native == std::endian::little,
              "records are read and written as they stand in memory");

// ---- records ------------------------------------------------------------------------------

#pragma pack(push, 1)

// One straight segment of a map layer, world metres of the base's projection (north up).
struct enreg_segment_couche
{
    std::int32_t X1 = 0;
    std::int32_t Y1 = 0;
    std::int32_t X2 = 0;
    std::int32_t Y2 = 0;
    std::int16_t attribut = -1; // always written -1 (FF FF); not used by any reader
};

// One text-dressing object: a text (or, in the symbols layer, a symbol character) at a world
// position.
struct enreg_habillage
{
    std::int32_t X = 0; // world metres of the text origin
    std::int32_t Y = 0; // north positive
    // Tenths of a degree, counter-clockwise, 0..3600 in steps of 50; a signed 16-bit value
    // on reading.
    std::int16_t angle = 0;
    chaine_courte<27> texte{};
    std::uint8_t couleur = 0;  // palette index 0..27, symbols layer only (0 elsewhere)
    std::uint16_t taille = 0;  // symbol size in font units before zoom; 0: the layer font's height
    std::array<std::uint8_t, 225> reserve{}; // written as zero
};

#pragma pack(pop)

static_assert(sizeof(enreg_segment_couche) == 18);
static_assert(offsetof(enreg_segment_couche, X1) == 0);
static_assert(offsetof(enreg_segment_couche, Y1) == 4);
static_assert(offsetof(enreg_segment_couche, X2) == 8);
static_assert(offsetof(enreg_segment_couche, Y2) == 12);
static_assert(offsetof(enreg_segment_couche, attribut) == 16);
static_assert(std::is_trivially_copyable_v<enreg_segment_couche>);

static_assert(sizeof(enreg_habillage) == 266);
static_assert(offsetof(enreg_habillage, X) == 0);
static_assert(offsetof(enreg_habillage, Y) == 4);
static_assert(offsetof(enreg_habillage, angle) == 8);
static_assert(offsetof(enreg_habillage, texte) == 10);
static_assert(offsetof(enreg_habillage, couleur) == 38);
static_assert(offsetof(enreg_habillage, taille) == 39);
static_assert(offsetof(enreg_habillage, reserve) == 41);
static_assert(std::is_trivially_copyable_v<enreg_habillage>);

// Bytes of a dressing record that carry data; the rest is the zeroed reserve.
inline constexpr std::size_t octets_utiles_habillage = offsetof(enreg_habillage, reserve);

// ---- files --------------------------------------------------------------------------------

// Layer kinds, 1..4.
namespace type_couche {
enum : int { frontieres = 1, routes = 2, hydrographie = 3, libre = 4 };
} // namespace type_couche
inline constexpr int nombre_couches_ign = 4;
// File of layer kind k at index k - 1. Commune borders are followed by the drop-shadow hatch.
inline constexpr std::array<QStringView, nombre_couches_ign> fichiers_couches_ign{
    u"fron_ign.qnv", u"cart_ign.qnv", u"hydr_ign.qnv", u"libr_ign.qnv"};

// Dressing layers, 1..4; their configur.ini sections are cles_ini::sections_habillage.
namespace type_habillage {
enum : int { communes = 1, lieux_dits = 2, voies = 3, symboles = 4 };
} // namespace type_habillage
inline constexpr int nombre_types_habillage = 4;
inline constexpr std::array<QStringView, nombre_types_habillage> fichiers_habillage{
    u"h_commun.dat", u"h_lieux.dat", u"h_voies.dat", u"h_symbol.dat"};
inline constexpr int nombre_max_objets_habillage = 1400;

// Path of the file of layer (dressing layer) `type` in `dossier_annee`, the name matched
// without regard to case. `type` must be 1..4.
QString chemin_couche(const QString &dossier_annee, int type);
QString chemin_habillage(const QString &dossier_annee, int type);

// Every whole segment of layer `type` (1..4) into `segments`, replaced only on success. A
// missing file is created empty. A trailing part of a record is ignored, its warning added
// to `avertissements` when given. The message to show when the file cannot be created,
// opened or read.
[[nodiscard]] std::optional<QString> lit_couche(const QString &dossier_annee, int type,
                                                std::vector<enreg_segment_couche> &segments,
                                                QStringList *avertissements = nullptr);
// Rewrites layer `type` whole with `segments`, each attribute written as -1. The message
// when the file cannot be written (the file on disk is then unchanged).
[[nodiscard]] std::optional<QString> ecrit_couche(const QString &dossier_annee, int type,
                                                  std::span<const enreg_segment_couche> segments);

// As lit_couche, for dressing layer `type` (1..4).
[[nodiscard]] std::optional<QString> lit_habillage(const QString &dossier_annee, int type,
                                                   std::vector<enreg_habillage> &objets,
                                                   QStringList *avertissements = nullptr);
// Rewrites dressing layer `type` whole, each reserve written as zero. Refuses more than
// nombre_max_objets_habillage objects (message, nothing written).
[[nodiscard]] std::optional<QString> ecrit_habillage(const QString &dossier_annee, int type,
                                                     std::span<const enreg_habillage> objets);
// The same without the limit: a layer read with more records keeps them all when the dressing
// editor saves it. The message when it cannot be written (the file on disk is then unchanged).
[[nodiscard]] std::optional<QString> ecrit_couche_habillage(const QString &dossier_annee, int type,
                                                            std::span<const enreg_habillage> objets);
// The bytes of such a layer, for a file replaced together with others.
QByteArray octets_couche_habillage(std::span<const enreg_habillage> objets);
QString message_trop_d_objets(const QString &chemin, qsizetype nombre);

// ---- dressing fonts in configur.ini ----------------------------------------------------------

// The choices of the coefficient list (key coeff_fonte); the first is the default.
inline constexpr std::array<QStringView, 10> coefficients_fonte{
    u"1", u"1.1", u"1.2", u"1.3", u"1.4", u"1.5", u"1.6", u"1.7", u"1.8", u"1.9"};

// The symbols' face, held by carvolan.ttf, and the fonte value that opening a base writes
// into [habillage symboles].
inline constexpr QStringView face_symboles = u"Symboles Carvolan";
inline constexpr QStringView fonte_symboles_ouverture = u"Symboles Carvolan,0,0,0,0,0,0";

// Value of the fonte key: face, height, bold, italic, underline, strike-out, colour. The
// height is the font's pixel size (its point size when it has none) divided by the zoom
// map's zoom factor, rounded half to even, "1" when that gives 0; a style flag is "1" or "0";
// the colour is a decimal Windows colour value, red in the low byte.
QString texte_cle_fonte(const QFont &fonte, const QColor &couleur, double facteur_zoom);

// Writes fonte and coeff_fonte of dressing layer `type` (1..4) into the image of
// configur.ini (the caller saves it). false, the image unchanged, when a value cannot be
// stored (a face name outside Windows-1252).
[[nodiscard]] bool ecrit_fonte_habillage(fichier_ini &configur, int type, const QFont &fonte,
                                         const QColor &couleur, double facteur_zoom,
                                         QStringView coefficient);
