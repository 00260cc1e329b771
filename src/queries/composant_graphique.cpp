/*
 * Stores a copy of the chart, schedules a repaint and has dessine_graphique_barres() draw it over
 * the whole widget.
 */
#include "queries/composant_graphique.h"

#include <QPainter>

t_graphique::t_graphique(QWidget *parent) : QWidget(parent)
{
    // Qt then erases nothing before paintEvent(), so the drawing has to cover the full rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void t_graphique::montre(const graphique_barres &g)
{
    graphique_ = g;
    update();
}

void t_graphique::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    dessine_graphique_barres(p, rect(), graphique_);
}
