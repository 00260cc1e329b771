/*
 * Slides a roundabout by steps through four arrow buttons. Each click passes its button's tag to
 * glisse_giratoire, which works on the caller's own list of points, then asks the caller to
 * redraw. The dialog holds that list by reference, so the list must outlive it.
 */
#include "cartography/D_giratoire.h"

#include "cartography/repositionnement.h"

#include <QToolButton>

Tdialogue_giratoire::Tdialogue_giratoire(liste_points_gps &points, std::function<void()> redessine,
                                         QWidget *parent)
    : QDialog(parent), points_(points), redessine_(std::move(redessine))
{
    setObjectName(QStringLiteral("dialogue_giratoire"));
    setWindowTitle(QStringLiteral("Giratoire"));
    // Wider than the arrows need: a window manager's title bar keeps some 110 pixels for the
    // window's icon and buttons, and "Giratoire" would show as "...".
    setFixedSize(180, 120);
    const auto fleche = [this](const char *nom, Qt::ArrowType sens, int x, int y, int tag) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setArrowType(sens);
        b->setToolTip(QStringLiteral("Glisse giratoire "));
        b->setGeometry(x, y, 32, 32);
        // The tag is captured by value: the parameters of fleche are gone when the click comes.
        connect(b, &QToolButton::clicked, this, [this, tag] { Button_orientationclick(tag); });
        return b;
    };
    Button_nord = fleche("Button_nord", Qt::UpArrow, 74, 8, 1);
    Button_ouest = fleche("Button_ouest", Qt::LeftArrow, 38, 44, 2);
    Button_sud = fleche("Button_sud", Qt::DownArrow, 74, 80, 3);
    Button_est = fleche("Button_est", Qt::RightArrow, 110, 44, 4);
}

void Tdialogue_giratoire::Button_orientationclick(int tag)
{
    // The points move first, so that the redraw shows their new place; an empty redraw function is
    // allowed.
    glisse_giratoire(points_, tag);
    if (redessine_)
        redessine_();
}
