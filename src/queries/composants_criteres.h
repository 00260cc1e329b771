#pragma once
// What the criteria dialogs share: the block of filters down their left side (communes, networks, roads with the "Tri..." button, thin
// lines, OK) with the sheet selection behind "Tri...", and the "+" / "-" panel that pages a
// list of classes.

#include "core/controles_dialogue.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

class t_dialogue_criteres;

// Fills the commune, network and road lists of a query dialog: copied from `source` when
// there is one, otherwise from the open base (fichvoie.dat read once); `reseaux` may be
// null. First items chosen, except the single commune of a base with fewer than
// `seuil_commune` communes. Returns the road codes (without "TOUT").
QStringList remplit_listes_filtres(QComboBox *communes, QComboBox *reseaux, QComboBox *voies,
                                   const t_dialogue_criteres *source, int seuil_commune);

// Shows the sheet-selection dialog for commune index `commune` and network choice `reseau`,
// modally over `parent`; true when the user confirmed a selection. Empty until that dialog
// exists, which counts as a cancelled selection.
inline std::function<bool(QWidget *parent, int commune, int reseau)> ouvre_selection_feuilles;

// A criteria dialog: the filters at its left edge, under the names the queries window
// reads, and the "Tri..." sheet selection that can replace the road filter.
class t_dialogue_criteres : public QDialog
{
    Q_OBJECT

public:
    // Item j of the communes is commune j (0: the whole community); item i of the networks
    // is network choice i; the roads start with "TOUT".
    QComboBox *LisTE_communes = nullptr;
    QComboBox *liste_reseaux = nullptr;
    QComboBox *LISTE_voies = nullptr;
    QToolButton *SpeedButton_selection_feuilles = nullptr;
    QCheckBox *CheckBox_trait = nullptr;
    QPushButton *bouton_ok = nullptr; // the default button

    // The "Tri..." sheet selection replaces the road filter.
    std::uint8_t selection_active = 0;

    // A button pressed down asks for a sheet selection: confirmed, it replaces the road
    // filter (road list hidden, selection_active 1); cancelled, the button comes back up. A
    // button released gives the road filter back.
    void SpeedButton_selection_feuillesClick();

protected:
    explicit t_dialogue_criteres(QWidget *parent);

    // The three lists by remplit_listes_filtres().
    QStringList remplit_filtres(const t_dialogue_criteres *source, int seuil_commune);
    // "Tri..." button and road list as selection_active says, when the dialog comes up again.
    void adapte_selection_feuilles();
};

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
