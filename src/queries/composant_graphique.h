#pragma once
// A bar chart on a window: keeps a graphique_barres and paints it with the model's drawing,
// which a printed or saved copy of the window (QWidget::render) goes through as well.

#include "queries/graphique_barres.h"

#include <QWidget>

class t_graphique : public QWidget
{
    Q_OBJECT

public:
    explicit t_graphique(QWidget *parent = nullptr);

    // Draws `g` from now on.
    void montre(const graphique_barres &g);
    const graphique_barres &graphique() const { return graphique_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    graphique_barres graphique_;
};
