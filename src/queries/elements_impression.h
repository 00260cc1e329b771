#pragma once
// The printable items of a window's labels and lists: each window that prints builds its
// own item list from its own components with these, at their places in the window.

#include "queries/impression.h"

class QLabel;
class QListWidget;
class QTableView;
class QWidget;

// A label of `fenetre` (its text, font, colours and alignment); hidden labels stay hidden.
impression::element_fenetre element_libelle(const QLabel &libelle, const QWidget &fenetre);
// A list of `fenetre` with each line's text colour.
impression::element_fenetre element_liste(const QListWidget &liste, const QWidget &fenetre);
// A grid as the engine pages it: column widths, row height, font and the cells of its model.
impression::tableau_listing tableau_de_grille(const QTableView &grille, const QWidget &fenetre);
