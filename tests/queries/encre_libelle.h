#pragma once
// Where a widget's text starts on screen: a text cut on the left has ink in the first column.

#include <QImage>
#include <QWidget>

// Leftmost column of the widget's picture holding a dark pixel (text ink), -1 when none.
inline int premiere_colonne_encree(QWidget &w)
{
    const QImage image = w.grab().toImage();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 96)
                return x;
    return -1;
}
