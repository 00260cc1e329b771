/*
 * Measures the text at each use and takes over the painting only when a smaller font is needed;
 * otherwise QLabel draws it as usual.
 */
#include "queries/libelle_montant.h"

#include "platform/police_ajustee.h"

#include <QPainter>

libelle_montant::libelle_montant(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A pixel of background either side: the digits never touch the box's edges.
    setContentsMargins(1, 0, 1, 0);
}

QFont libelle_montant::police_affichee() const
{
    return police_ajustee(font(), text().trimmed(), contentsRect().width());
}

void libelle_montant::paintEvent(QPaintEvent *evenement)
{
    const QFont police = police_affichee();
    if (police == font()) {
        QLabel::paintEvent(evenement);
        return;
    }
    // Skips QLabel's own painting, which would draw the text at full size under the reduced one.
    QFrame::paintEvent(evenement);
    QPainter peintre(this);
    peintre.setFont(police);
    peintre.setPen(palette().color(foregroundRole()));
    peintre.drawText(contentsRect(), int(alignment()), text().trimmed());
}
