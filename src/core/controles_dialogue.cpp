#include "core/controles_dialogue.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

QComboBox *liste_deroulante(const QString &nom, QWidget *parent, const QRect &place)
{
    return composant<QComboBox>(nom, parent, place);
}

QPushButton *bouton_dialogue(const QString &nom, const QString &texte, QWidget *parent, const QRect &place)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    return b;
}

QLabel *etiquette_dialogue(const QString &nom, const QString &texte, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(texte, parent);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    l->move(x, y);
    return l;
}
