#pragma once
// A map picture on screen: paints its image at the top-left corner on white and hands its
// mouse events, in picture pixels, to whoever shows it.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
struct maillon_section;

class QPainter;

class t_image_souris : public QWidget
{
    Q_OBJECT

public:
    explicit t_image_souris(QWidget *parent = nullptr);

    std::function<void(Qt::MouseButton, QPoint)> souris_enfoncee;
    std::function<void(QPoint)> souris_deplacee;
    std::function<void(Qt::MouseButton, QPoint)> souris_relachee;
    // The mouse has left the picture.
    std::function<void()> souris_sortie;
    // Drawn over the picture at each paint (lines that must not become part of it).
    std::function<void(QPainter &)> dessine_dessus;

protected:
    // The picture to show; may be null.
    virtual const QImage &image() const = 0;

    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
};

// The information bubble of a map: under the mouse at `position` (picture pixels) of
// `image`, when the pixel there is not white and a section lies within reach of
// general-map pixel `pixel_plan`, `bulle` shows the label of its sheet, 18 pixels above the
// mouse; otherwise it is hidden. Nothing changes outside the picture. `noeud` and `index`
// are the caller's current section, as voie_la_plus_proche takes them.
void place_bulle_section(QLabel &bulle, const QImage &image, QPoint position, QPoint pixel_plan,
                         const maillon_section *noeud, std::int32_t index);
