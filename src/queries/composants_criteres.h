#pragma once
// What the criteria dialogs share on screen: the small builders of their controls, the
// block of filters down their left side (communes, networks, roads with the "Tri..." button,
// thin lines, OK) and the "+" / "-" panel that pages a list of classes.

#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

QComboBox *liste_deroulante(const QString &nom, QWidget *parent, const QRect &place);
QPushButton *bouton_dialogue(const QString &nom, const QString &texte, QWidget *parent, const QRect &place);
// `nom` may be empty for a label nothing refers to.
QLabel *etiquette_dialogue(const QString &nom, const QString &texte, QWidget *parent, int x, int y);

struct filtres_criteres
{
    QComboBox *communes = nullptr;
    QComboBox *reseaux = nullptr;
    QComboBox *voies = nullptr;
    QToolButton *selection_feuilles = nullptr;
    QCheckBox *trait = nullptr;
    QPushButton *ok = nullptr; // the default button
};

// The filters at the dialog's left edge, under the names the queries window reads.
filtres_criteres cree_filtres_criteres(QDialog *dialogue);

struct panneau_ajuste
{
    QFrame *panneau = nullptr; // hidden until a list that pages is shown
    QPushButton *plus = nullptr;
    QPushButton *moins = nullptr;
};

// "Panel_ajuste_listes" with its "+" and "-" buttons at `place_plus` and `place_moins`
// inside it.
panneau_ajuste cree_panneau_ajuste(QWidget *parent, const QRect &place, const QRect &place_plus,
                                   const QRect &place_moins);
