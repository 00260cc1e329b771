/*
 * Checks the 28-entry colour palette, its index check, and the saved copy of the global palette
 * that can be put back after edits.
 */
#include "base/palette_couleurs.h"
#include "core/etat_palette.h"
#include "core/u_cotyva.h"

#include <gtest/gtest.h>

TEST(palette_couleurs, valeurs_windows_en_rouge_vert_bleu)
{
    struct Cas { int index; QColor attendu; };
    const Cas cas[] = {
        {0, QColor(0, 0, 0)},       {1, QColor(0, 0, 255)},     {4, QColor(255, 0, 0)},
        {6, QColor(255, 255, 0)},   {7, QColor(0, 0, 128)},     {10, QColor(128, 0, 0)},
        {13, QColor(192, 192, 192)}, {14, QColor(128, 128, 128)}, {17, QColor(0, 128, 255)},
        {19, QColor(0, 64, 128)},   {22, QColor(255, 128, 64)}, {27, QColor(128, 0, 64)},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(palette_initiale()[c.index], c.attendu) << c.index;
    // The low byte is red, then green, then blue: FF, 80, 40 give 255, 128, 64, and the top byte
    // AA is dropped.
    EXPECT_EQ(couleur_windows(0xAA4080FF), QColor(255, 128, 64));
}

TEST(palette_couleurs, index_verifies)
{
    for (const long long index : {-1LL, 28LL, 255LL})
        EXPECT_FALSE(index_palette_valide(index)) << index;
    for (const long long index : {0LL, 13LL, 27LL})
        EXPECT_TRUE(index_palette_valide(index)) << index;
}

TEST(palette_couleurs, copie_puis_restauration)
{
    EXPECT_EQ(u_cotyva::palette_couleurs, palette_initiale());
    u_cotyva::palette_couleurs[3] = QColor(1, 2, 3);
    copie_palette();
    u_cotyva::palette_couleurs[3] = QColor(9, 9, 9);
    // Entry 3 changed before the copy and comes back as (1, 2, 3); entry 20 changes only after it,
    // so it returns to its initial colour.
    u_cotyva::palette_couleurs[20] = QColor(8, 8, 8);
    restaure_palette();
    EXPECT_EQ(u_cotyva::palette_couleurs[3], QColor(1, 2, 3));
    EXPECT_EQ(u_cotyva::palette_couleurs[20], palette_initiale()[20]);
    EXPECT_EQ(u_cotyva::copie_palette_couleurs, u_cotyva::palette_couleurs);

    // Also leaves the shared palette at its initial colours, which this test expects on entry.
    u_cotyva::remet_a_zero();
    EXPECT_EQ(u_cotyva::palette_couleurs, palette_initiale());
}
