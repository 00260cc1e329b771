/*
 * Draws the progress gauge and the backdrop gradient, and defines the shared main window pointer,
 * which is null until assigned.
 */
#include "core/fenetre_principale.h"

#include "core/U_fonpro.h"
#include "platform/nombres.h"

#include <QPainter>
#include <QPen>

t_fenetre_principale *fenetre_principale = nullptr;

void jauge_progression::montre_progression(qint64 fait, qint64 total)
{
    fait_ = fait;
    total_ = total;
    repaint();
}

void jauge_progression::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    t_fonctions_procedures::dessine_progression(peintre, width(), height(), fait_, total_);
}

void dessine_degrade(QPainter &peintre, int largeur, int hauteur, int epaisseur)
{
    QPen crayon;
    crayon.setWidth(epaisseur);
    crayon.setCapStyle(Qt::FlatCap);
    for (int i = 0; i <= 60; ++i) {
        // At i = 60 this gives green 240 and blue 15, so both stay within 0..255.
        crayon.setColor(QColor(0, 4 * i, 255 - 4 * i));
        peintre.setPen(crayon);
        // For a height of 300 the lines lie 5 pixels apart, so a thinner pen leaves gaps between
        // them.
        const int y = int(nombres::arrondi(double(i) * hauteur / 60.0));
        peintre.drawLine(0, y, largeur, y);
    }
}
