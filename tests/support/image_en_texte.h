#pragma once
// Small pictures written as rows of characters, one character a pixel, for the tests of
// raster code: a table row can then show the pixels it expects.

#include <QImage>
#include <QRgb>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Which character stands for which colour.
using legende_image = std::vector<std::pair<char, QRgb>>;

// A Format_RGB32 picture of the rows; a character missing from the legend is white.
inline QImage image_de_texte(const std::vector<std::string> &lignes, const legende_image &legende)
{
    QImage image(int(lignes.at(0).size()), int(lignes.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb couleur = qRgb(255, 255, 255);
            for (const auto &[c, rgb] : legende)
                if (c == lignes[std::size_t(y)][std::size_t(x)])
                    couleur = rgb;
            image.setPixel(x, y, couleur);
        }
    return image;
}

// The rows of a picture; a colour missing from the legend is `autre`.
inline std::vector<std::string> texte_de_image(const QImage &image, const legende_image &legende,
                                               char autre = '.')
{
    std::vector<std::string> lignes;
    for (int y = 0; y < image.height(); ++y) {
        std::string s(std::size_t(image.width()), autre);
        for (int x = 0; x < image.width(); ++x)
            for (const auto &[c, rgb] : legende)
                if (image.pixel(x, y) == (rgb | 0xFF000000u))
                    s[std::size_t(x)] = c;
        lignes.push_back(s);
    }
    return lignes;
}
