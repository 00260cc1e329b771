#pragma once
// The roundabout's nudge pad: four arrows that slide the circle one metre at a click, the
// re-survey window redrawing after each.

#include "cartography/lissage_trace.h"

#include <QDialog>
#include <functional>

class QToolButton;

class Tdialogue_giratoire : public QDialog
{
    Q_OBJECT

public:
    // `points` is the re-survey window's list; `redessine` draws the map and the trace again.
    Tdialogue_giratoire(liste_points_gps &points, std::function<void()> redessine, QWidget *parent = nullptr);

    QToolButton *Button_nord = nullptr;  // tag 1
    QToolButton *Button_ouest = nullptr; // tag 2
    QToolButton *Button_sud = nullptr;   // tag 3
    QToolButton *Button_est = nullptr;   // tag 4

    void Button_orientationclick(int tag);

private:
    liste_points_gps &points_;
    std::function<void()> redessine_;
};
