#pragma once
// The small builders of dialog controls at fixed places (the criteria dialogs of the queries,
// the sheets dialog and the serial-ports dialog are laid out with them) and of menu entries.

#include <QRect>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// A control of class T named `nom` at `place` in `parent`.
template <typename T>
T *composant(const QString &nom, QWidget *parent, const QRect &place)
{
    auto *c = new T(parent);
    c->setObjectName(nom);
    c->setGeometry(place);
    return c;
}

QComboBox *liste_deroulante(const QString &nom, QWidget *parent, const QRect &place);
QPushButton *bouton_dialogue(const QString &nom, const QString &texte, QWidget *parent, const QRect &place);
// `nom` may be empty for a label nothing refers to.
QLabel *etiquette_dialogue(const QString &nom, const QString &texte, QWidget *parent, int x, int y);

// A menu entry whose object name is `nom`, `tag` as its data, enabled as `active` says: the
// programs' menus are found by these names and their entries tell their tag to the handler.
QAction *ajoute_entree(QMenu *menu, const char *nom, const QString &texte, int tag = 0, bool active = true);
QMenu *ajoute_sous_menu(QMenu *menu, const char *nom, const QString &texte);
