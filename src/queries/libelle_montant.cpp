#include "queries/libelle_montant.h"

#include <QFontMetrics>
#include <QPainter>

libelle_montant::libelle_montant(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A pixel of background either side: the digits never touch the box's edges.
    setContentsMargins(1, 0, 1, 0);
}

QFont libelle_montant::police_affichee() const
{
    QFont police = font();
    const QString visible = text().trimmed();
    const int place = contentsRect().width();
    if (QFontMetrics(police).horizontalAdvance(visible) <= place)
        return police;
    int pixels = police.pixelSize() > 0 ? police.pixelSize() : QFontMetrics(police).height();
    while (pixels > 1) {
        --pixels;
        police.setPixelSize(pixels);
        if (QFontMetrics(police).horizontalAdvance(visible) <= place)
            break;
    }
    return police;
}

void libelle_montant::paintEvent(QPaintEvent *evenement)
{
    const QFont police = police_affichee();
    if (police == font()) {
        QLabel::paintEvent(evenement);
        return;
    }
    QFrame::paintEvent(evenement);
    QPainter peintre(this);
    peintre.setFont(police);
    peintre.setPen(palette().color(foregroundRole()));
    peintre.drawText(contentsRect(), int(alignment()), text().trimmed());
}
