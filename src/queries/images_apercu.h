#pragma once
// The pictures of the print preview's page objects that need no window: the compass rose
// and its scale caption, the title, the framed copy of the zoom map, and the logos read
// from the base folder. The dialog shows them (queries/D_apercu.h); the printing engine
// draws them on the page (queries/impression.h).

#include <QImage>
#include <QString>

// The compass rose with its "N" and the program's name, at taille_rose_des_vents.
QImage image_rose_des_vents();
// A copy of the rose with the scale caption the printed page carries under it:
// "Plan d'ensemble", then "Echelle : 1 cm = <echelle> m ".
QImage rose_avec_echelle(QImage rose, const QString &echelle);
// The title object: `texte` centred on yellow in a black frame, one "W" wider than the text,
// hauteur_titre high.
QImage image_titre(const QString &texte);
// The zoom map's picture as the page shows it: a copy with a black frame 10 pixels wide.
QImage copie_carte_zoom(const QImage &zoom);
// A logo of the base folder; a null picture when the file is missing, holds less than one
// 128-byte record or cannot be read (the object is then left out, without a word).
QImage lit_image_objet(const QString &chemin);
