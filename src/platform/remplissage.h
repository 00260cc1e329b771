#pragma once
// Flood fill of a QImage up to a border colour (Qt has none): every pixel reachable from the
// start by steps left, right, up and down without crossing a pixel of the border colour
// takes the fill colour, whatever colour it had. Diagonal steps are not taken, so a line of
// border pixels that are joined only by their corners still closes an area.

#include <QImage>
#include <QPoint>
#include <QRgb>

// Fills from `depart` in `image` up to the pixels of colour `bordure` (alpha ignored) with
// `remplissage`. Nothing happens when `depart` lies outside the image or is itself of the
// border colour. The image must be Format_RGB32 or Format_ARGB32 (others are converted in
// place first). Returns the number of pixels filled.
qint64 remplit_jusqu_a_bordure(QImage &image, QPoint depart, QRgb bordure, QRgb remplissage);
