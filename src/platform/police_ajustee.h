#pragma once
// A caption shown whole in a field of fixed width: where the text is wider than the field, it
// is drawn in a smaller size of its font rather than cut.

#include <QFont>
#include <QString>

// `police`, or the largest smaller pixel size of it in which `texte` takes at most `largeur`
// pixels (1 pixel at the least).
QFont police_ajustee(const QFont &police, const QString &texte, int largeur);
