#include "core/pictogrammes.h"

#include <gtest/gtest.h>

// Each picture is drawn, is its own, and leaves a transparent margin in its corners.
TEST(pictogrammes, dessins_distincts)
{
    std::vector<QImage> images;
    for (const pictogramme p : tous_pictogrammes) {
        const QImage image = dessine_pictogramme(p, 32);
        int couverts = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                couverts += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(couverts, 32 * 32 / 8) << int(p);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << int(p);
        for (const QImage &autre : images)
            EXPECT_NE(image, autre) << int(p);
        images.push_back(image);
    }
    EXPECT_FALSE(icone_pictogramme(pictogramme::quitter).isNull());
}
