/*
 * Builds the starting palette and the default legend table, each once, at its first use, in a
 * function-local static; callers share these copies through const references.
 */
#include "palette_couleurs.h"

QColor couleur_windows(std::uint32_t valeur)
{
    // Red is the low byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(valeur & 0xFF), int((valeur >> 8) & 0xFF), int((valeur >> 16) & 0xFF));
}

const palette &palette_initiale()
{
    static const palette couleurs = [] {
        palette p;
        for (int i = 0; i < nombre_couleurs_palette; ++i)
            p[i] = couleur_windows(valeurs_palette_windows[i]);
        return p;
    }();
    return couleurs;
}

const table_couleurs_epaisseurs &table_couleurs_defaut()
{
    static const table_couleurs_epaisseurs table = [] {
        table_couleurs_epaisseurs t;
        for (int ligne = 0; ligne < nombre_lignes_legende; ++ligne) {
            for (int s = 0; s < nombre_classes_legende; ++s) {
                t.couleurs[ligne][s] = std::uint8_t(s + 1);
                t.epaisseurs[ligne][s] = 2;
            }
        }
        // Only the first slot changes, from 1 to 4; the other slots keep s + 1.
        for (const int ligne : {ligne_legende::une_classe, ligne_legende::criteres_multiples,
                                ligne_legende::anomalies, ligne_legende::feuille_route})
            t.couleurs[ligne][0] = 4;
        return t;
    }();
    return table;
}
