#pragma once
// The printed page of a road sheet: the sheet window's legend and drawing laid out on one
// picture of 660 x 900 pixels under a grey title bar, with the sheet's length and surface,
// and the place of the sheet on the zoom map in the legend's lower corner. The print
// preview shows and prints it as it is.

#include "base/enreg_section.h"
#include "sheets/dessin_feuille.h"

#include <QImage>
#include <QString>
#include <optional>
#include <span>

namespace page_feuille {

inline constexpr QSize taille_page{660, 900};
// The zoom map's thumbnail: its size and where it goes in the legend.
inline constexpr QSize taille_vignette{150, 210};
inline constexpr QPoint position_vignette{0, 690};

// "<commune> - <network> -  Voie : <road> - Feuille : <sheet>" of the sheet starting with
// `premiere` (commune name from the base's communes table, network label from the first
// code of code_etats).
QString titre_page(const enreg_section &premiere);

// The part of `zoom` (the zoom map's picture) around `centre`, 150 x 210 pixels, kept inside
// the picture; a null picture when the zoom map has none.
QImage vignette_zoom(const QImage &zoom, QPoint centre);

// The page: the legend at (0, 0) (with `vignette` at 0, 690 when given), the top 30 rows of
// the drawing at (151, 23), the drawing from row 53 at (151, 53), the title in white on grey
// at (151, 2), "Longueur: ... m" and "Surface: ... m2" in the top left corner.
QImage compose(const QImage &legende, const QImage &dessin, const QString &titre,
               const dessin_feuille::totaux_feuille &totaux, const QImage &vignette = {});

} // namespace page_feuille
