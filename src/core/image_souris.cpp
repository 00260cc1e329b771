/*
 * Shows a picture and forwards mouse events to optional callbacks, testing each for being set
 * before calling it. Painting goes from white background to image to the caller's overlay, so the
 * overlay never alters the image itself. The bubble function is separate and works on whatever
 * label and image it is given.
 */
#include "core/image_souris.h"

#include "core/U_fonpro.h"
#include "core/u_cotyva.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

t_image_souris::t_image_souris(QWidget *parent) : QWidget(parent)
{
    // Qt no longer erases the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void t_image_souris::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), Qt::white);
    if (!image().isNull())
        peintre.drawImage(0, 0, image());
    if (dessine_dessus)
        dessine_dessus(peintre);
}

void t_image_souris::mousePressEvent(QMouseEvent *evenement)
{
    if (souris_enfoncee)
        souris_enfoncee(evenement->button(), evenement->position().toPoint());
}

void t_image_souris::mouseMoveEvent(QMouseEvent *evenement)
{
    if (souris_deplacee)
        souris_deplacee(evenement->position().toPoint());
}

void t_image_souris::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (souris_relachee)
        souris_relachee(evenement->button(), evenement->position().toPoint());
}

void t_image_souris::leaveEvent(QEvent *)
{
    if (souris_sortie)
        souris_sortie();
}

void place_bulle_section(QLabel &bulle, const QImage &image, QPoint position, QPoint pixel_plan,
                         const maillon_section *noeud, std::int32_t index)
{
    // This must come before the pixel read, which is valid only inside the image; a null image
    // contains no point and also stops here.
    if (!image.rect().contains(position))
        return;
    bool montre = false;
    if (image.pixel(position) != qRgb(255, 255, 255) && u_cotyva::fonctions_procedures) {
        const voie_proche proche = u_cotyva::fonctions_procedures->voie_la_plus_proche(
            pixel_plan.x(), pixel_plan.y(), noeud, index, u_cotyva::divide);
        if (proche.montre_libelle) {
            bulle.setText(proche.libelle);
            bulle.adjustSize();
            montre = true;
        }
    }
    bulle.move(position.x(), position.y() - 18);
    bulle.setVisible(montre);
    if (montre)
        bulle.raise();
}
