/*
 * Shows a picture file scaled and centred inside a sunken frame of fixed size. The constructor
 * builds the frame and one label, and montre then loads a file, asks taille_image_departement for
 * the fitted size and places the label.
 */
#include "panneau_departement.h"

#include "core/ouverture_base.h"

#include <QLabel>
#include <QPixmap>

panneau_departement::panneau_departement(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_image"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The 4 extra pixels each way, 241 x 177 in all, keep the border clear of a full-size picture.
    setFixedSize(cadre_image_departement + QSize(4, 4));
    Image_departement = new QLabel(this);
    Image_departement->setObjectName(QStringLiteral("Image_departement"));
    Image_departement->setScaledContents(true);
}

void panneau_departement::montre(const QString &chemin)
{
    const QPixmap image = chemin.isEmpty() ? QPixmap() : QPixmap(chemin);
    if (image.isNull()) {
        Image_departement->clear();
        Image_departement->hide();
        return;
    }
    const QSize taille = taille_image_departement(image.size());
    const QRect interieur = contentsRect();
    Image_departement->setPixmap(image);
    Image_departement->setGeometry(QRect(interieur.topLeft()
                                             + QPoint((interieur.width() - taille.width()) / 2,
                                                      (interieur.height() - taille.height()) / 2),
                                         taille));
    Image_departement->show();
}
