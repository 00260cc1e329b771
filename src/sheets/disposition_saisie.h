#pragma once
// Where the field-entry window puts the windows it arranges around itself: the profile panel,
// the entry tablet and the zoom map. The positions chosen by the user are kept in carvolan.ini
// [POSITIONS SAISIE] (base/cles_ini.h), read when the window is shown for entry and written
// when it is hidden; a consultation neither reads nor writes them.
//
// The tablet's size is kept as its width: the tablet is built 381 pixels wide and scaled by
// (width / 381) as a whole, controls and fonts alike.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

// The tablet's width as built; it is never made narrower.
inline constexpr int largeur_tablette_reference = 381;
// Where the zoom map sits during a consultation.
inline constexpr QPoint position_zoom_consultation{383, 295};
// One step of the layout dialog's arrows, pixels, and its tablet scale steps (10/9, 9/10).
inline constexpr int pas_disposition = 10;

// The seven keys, in screen pixels.
struct positions_saisie
{
    QPoint profil;                // left and top of the profile panel in the entry window
    QPoint tablette{0, 100};      // left and top of the tablet
    int tablette_zoom = largeur_tablette_reference; // the tablet's width
    QPoint carto{383, 293};       // left and top of the zoom map

    bool operator==(const positions_saisie &) const = default;
};

// The keys of `chemin_ini`. A missing key, or a value that is not a whole number, takes that
// key's default: "profil gauche" half of `largeur_fenetre_principale` (integer division),
// the others those of cles_ini::cles_positions_saisie.
positions_saisie lit_positions_saisie(const QString &chemin_ini, int largeur_fenetre_principale);
// Writes the seven keys as decimal integers, every other line of the file kept, under the
// file's lock (core/ini_programme.h). The message naming the file when it cannot be written
// or its lock taken (the file is then unchanged).
[[nodiscard]] std::optional<QString> ecrit_positions_saisie(const QString &chemin_ini,
                                                            const positions_saisie &positions);
QString message_positions_non_ecrites(const QString &chemin_ini);

// A size scaled by m / n as the tablet's proportional scaling does it: each side
// round(side × m / n), halves away from zero.
int mise_a_echelle(int valeur, int m, int n);

// The zoom map beside the entry window: from `coin` (its left and top) to the screen's right
// and bottom edges.
QRect geometrie_zoom_saisie(QPoint coin, QSize ecran);
