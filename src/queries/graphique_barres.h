#pragma once
// The bar charts of the statistics and grouped-queries windows, drawn onto any QPainter so
// that the screen, a picture and the printer get the same drawing: one or two series of bars
// side by side, a colour per bar, a title, a value axis from 0 to the largest value and the
// bar numbers under the bars; the grouped charts add a legend of their bars at the right.
//
// Everything is laid out in the painter's units inside the rectangle given, fonts by pixel
// size, so that a scaled painter (a printed page) scales the whole chart alike.

#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

struct serie_barres
{
    std::vector<double> valeurs;
    std::vector<QColor> couleurs; // one per bar; a missing one draws grey
};

struct graphique_barres
{
    QString titre;                   // drawn centred above the bars; may be empty
    std::vector<serie_barres> series; // one or two, of as many bars each
    std::vector<QString> etiquettes;  // bar labels of the legend at the right
    int decimales = 3;                // of the axis texts
    int marge_gauche = 0;             // pixels left free at the left of the drawing
    int marge_droite = 0;             // and at the right (where a legend panel may lie)
    int largeur_legende = 0;          // 0: no legend of the bars

    int nombre_barres() const;
};

// Top of the value axis: the largest value, 1 when there is no value above 0.
double maximum_axe(const graphique_barres &g);

// The rectangle the bars stand in, inside `zone`.
QRect zone_barres(const QRect &zone, const graphique_barres &g);

// Draws `g` filling `zone` (white background).
void dessine_graphique_barres(QPainter &p, const QRect &zone, const graphique_barres &g);
