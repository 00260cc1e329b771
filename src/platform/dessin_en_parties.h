#pragma once
// One picture drawn by several threads at once. The drawing is cut into parts that follow
// one another in its order; each part is drawn on a transparent picture of its own, side by
// side, and the parts are then copied onto the picture, in order, each opaque pixel over what
// is there. For a drawing that only ever writes opaque pixels (aliased lines and texts, wide
// pens, in opaque colours), a pixel then takes the colour of the last part that wrote it, as
// it takes the last write's colour when the parts are drawn one after the other: the very
// same pixels, whatever the number of parts.

#include "platform/en_parallele.h"

#include <QImage>
#include <cstddef>
#include <span>
#include <vector>

// true when the four pixels of `ligne` from x are all transparent (0) and lie inside the
// `largeur` pixels of the row: the scans over mostly transparent pictures skip them at once.
inline bool quatre_transparents(const QRgb *ligne, int x, int largeur)
{
    return x + 4 <= largeur && (ligne[x] | ligne[x + 1] | ligne[x + 2] | ligne[x + 3]) == 0;
}

// Copies the opaque pixels of `parts` (Format_ARGB32 or _Premultiplied, `cible`'s size) onto
// `cible` (Format_RGB32 or ARGB32), part after part, several bands of rows at once. false
// when a part holds a pixel neither transparent nor opaque: the copy is then not the drawing
// (`cible` is left half-written).
bool copie_parties(QImage &cible, std::span<const QImage> parts);

// `part` made a transparent Format_ARGB32_Premultiplied picture of `taille`, for a part.
void prepare_part(QImage &part, QSize taille);

// At least `nombre` pictures for parts, kept from one drawing to the next: a new picture of
// a few megabytes costs a page fault every 4 KiB at its first filling, several times what
// filling a kept one costs. For the main thread's drawings, one at a time.
std::vector<QImage> &images_parties(std::size_t nombre);

// Draws parts 0 .. nombre - 1 side by side, dessine(k, picture) drawing part k on a
// transparent Format_ARGB32_Premultiplied picture of `cible`'s size, then copies them onto
// `cible` as above; false as copie_parties(). A single part is drawn on `cible` itself.
template <class Dessin>
bool dessine_en_parties(QImage &cible, std::size_t nombre, const Dessin &dessine)
{
    if (nombre <= 1) {
        dessine(std::size_t{0}, cible);
        return true;
    }
    std::vector<QImage> &parts = images_parties(nombre);
    en_parallele(nombre, [&](std::size_t k) {
        prepare_part(parts[k], cible.size());
        dessine(k, parts[k]);
    });
    return copie_parties(cible, std::span<const QImage>(parts).first(nombre));
}
