/*
 * Keeps one guarded pointer to a widget and works out the screen, its areas and the shifted
 * coordinates afresh at each call, so results follow the window when it changes screen.
 */
#include "ecran_programme.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget> &principale()
{
    // Made at the first call, and null again by itself once the widget is destroyed.
    static QPointer<QWidget> fenetre;
    return fenetre;
}

} // namespace

void retient_fenetre_principale(QWidget *fenetre)
{
    principale() = fenetre;
}

QScreen *ecran_programme()
{
    // A hidden main window (the queries window stands in its place) keeps the screen it was on.
    if (const QWidget *fenetre = principale(); fenetre && fenetre->screen())
        return fenetre->screen();
    return QGuiApplication::primaryScreen();
}

QRect geometrie_ecran_programme()
{
    const QScreen *ecran = ecran_programme();
    return ecran ? ecran->geometry() : QRect();
}

QRect zone_ecran_programme()
{
    const QScreen *ecran = ecran_programme();
    return ecran ? ecran->availableGeometry() : QRect();
}

QPoint sur_ecran_programme(QPoint point)
{
    // With the screen's corner at (1920, 0), (645, 10) becomes (2565, 10); without a screen the
    // point is unchanged.
    return point + geometrie_ecran_programme().topLeft();
}

QRect sur_ecran_programme(QRect cadre)
{
    return cadre.translated(geometrie_ecran_programme().topLeft());
}
