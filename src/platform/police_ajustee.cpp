/*
 * Steps the font down one pixel at a time, measuring the text again at each size.
 */
#include "police_ajustee.h"

#include <QFontMetrics>

QFont police_ajustee(const QFont &police, const QString &texte, int largeur)
{
    QFont ajustee = police;
    if (QFontMetrics(ajustee).horizontalAdvance(texte) <= largeur)
        return ajustee;
    // pixelSize() is -1 for a font set in points; line height then starts the countdown.
    int pixels = ajustee.pixelSize() > 0 ? ajustee.pixelSize() : QFontMetrics(ajustee).height();
    while (pixels > 1) {
        --pixels;
        ajustee.setPixelSize(pixels);
        if (QFontMetrics(ajustee).horizontalAdvance(texte) <= largeur)
            break;
    }
    return ajustee;
}
