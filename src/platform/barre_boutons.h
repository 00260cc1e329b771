#pragma once
// Toolbars whose buttons keep their places: every button sits at a fixed position of its bar,
// so that a hidden button leaves its place empty and nothing moves under the mouse.

#include <QPoint>
#include <QSize>
#include <initializer_list>

class QWidget;

// Places `boutons` one after the other inside their bar: the first at `origine`, each next one
// `pas` further, every one at the fixed size `taille`. A null entry keeps its place empty.
void place_boutons(std::initializer_list<QWidget *> boutons, QPoint origine, QPoint pas, QSize taille);

// Where the popup menu of `bouton` opens, in the coordinates of `fenetre`: at the button's left
// edge, just under it.
QPoint position_menu_sous(const QWidget &bouton, const QWidget &fenetre);
