/*
 * Builds named dialog controls and menu entries in one call each and returns the pointer, so the
 * caller can connect or adjust it. The Qt parent or menu passed in owns the result.
 */
#include "core/controles_dialogue.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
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
    // Only the position is imposed; unlike a button, the label gets no fixed rectangle.
    l->move(x, y);
    return l;
}

QAction *ajoute_entree(QMenu *menu, const char *nom, const QString &texte, int tag, bool active)
{
    QAction *entree = menu->addAction(texte);
    entree->setObjectName(QString::fromLatin1(nom));
    // The handler reads the tag back from the QAction's data as an int.
    entree->setData(tag);
    entree->setEnabled(active);
    return entree;
}

QMenu *ajoute_sous_menu(QMenu *menu, const char *nom, const QString &texte)
{
    QMenu *sous_menu = menu->addMenu(texte);
    sous_menu->setObjectName(QString::fromLatin1(nom));
    return sous_menu;
}
