#pragma once
// The floating legend of the queries mode: the classes of the current view with their
// colours and totals, under a title bar that drags the window. Borderless, on top of the
// queries window; its colours button opens the colours dialog, which reruns the view.
// The texts come from queries/legende.h.

#include "queries/legende.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QPainter;
class QTimer;
class QToolButton;

// The title bar: a press starts a move of the window by the window system (which also works
// where windows cannot place themselves), or follows the pointer where it cannot.
class t_barre_titre_legende : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    bool glisse_ = false;
    QPoint point_;
};

class Tfenetre_legende : public QWidget
{
    Q_OBJECT

public:
    explicit Tfenetre_legende(QWidget *parent = nullptr);
    ~Tfenetre_legende() override;

    t_barre_titre_legende *Panel_titre = nullptr;
    QToolButton *BitBtn_couleur_epaisseur = nullptr;
    QToolButton *BitBtn_fermer = nullptr;
    QLabel *LABEL_maitre_ouvrage = nullptr;
    QLabel *Label_annee = nullptr;
    QLabel *label_reseau = nullptr;
    QLabel *label_nom_voie = nullptr;
    QLabel *Label_voie = nullptr;
    QLabel *Label_classe_unique = nullptr;
    QListWidget *ListBox_legende = nullptr;
    QLabel *label_totaux = nullptr;

    // Runs the works proposal again (six years or one) after a colours change of its rows.
    std::function<void(bool six_ans)> relance_proposition;

    // Rebuilds the legend for u_cotyva::type_requete from the totals of the last query and
    // the dialog that ran it.
    void complete_legende();
    // The pen colour of line i (from 0), for the list and for printing.
    void ecrit_item_liste(QPainter &canevas, int i) const;
    QColor couleur_item(int i) const;
    // Replaces the text of line i (the works proposal writes its totals so).
    void ecrit_ligne(int i, const QString &texte);
    QStringList lignes() const;

    void BitBtn_couleur_epaisseurClick();
    void BitBtn_fermerClick();

    // The one rule of the legend's place, applied whenever it shows, is raised, moved or
    // filled, and whenever another window of the program shows, moves or changes size: inside
    // the screen, over no button of another window of the program, as near as can be to where
    // it is; shorter, its list scrolling, where its whole height fits nowhere.
    void place_hors_des_boutons();

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void moveEvent(QMoveEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    entree_legende entree_courante() const;
    void applique(const contenu_legende &c);
    void recolore();
    void elargit();
    // Lays the list and the totals out for a window at most `hauteur_max` pixels high.
    void dispose(int hauteur_max);
    // What the legend leaves uncovered, screen coordinates: the buttons of the program's
    // other windows and the ends of their title bars, and the whole of its other stay-on-top
    // tool windows but the zoom map, whose image the legend is meant to lie on.
    std::vector<QRect> a_laisser_visible() const;
    // Height of the screen the window shows on.
    int hauteur_ecran() const;

    // Places the window again once the moves and shows of a moment are over (a drag, a
    // window being framed), not at each step.
    QTimer *replacement_ = nullptr;
    // Another window of the program shown or brought up since: the legend goes back over it,
    // where its own buttons stay in reach.
    bool a_relever_ = false;
};

// The legend of the queries mode, owned by the main window while the mode lasts.
inline Tfenetre_legende *fenetre_legende = nullptr;
