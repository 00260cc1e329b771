#pragma once
// "Organisation de la fenêtre": moves the entry tablet, the profile panel and the zoom map
// around the field-entry window by steps of 10 pixels, and enlarges or reduces the tablet.
// The entry window saves the positions reached when it is hidden.

#include <QDialog>

class QLabel;
class QToolButton;
class Tfenetre_saisie;

inline const QString titre_configure_fenetre = QStringLiteral("Organisation de la fenêtre");

class Tdialogue_configure_fenetre : public QDialog
{
    Q_OBJECT

public:
    Tdialogue_configure_fenetre(Tfenetre_saisie &saisie, QWidget *parent = nullptr);

    // Tags 1..4 in each group: left - 10, left + 10, top - 10, top + 10.
    QToolButton *BitBtn1 = nullptr; // zoom map
    QToolButton *BitBtn2 = nullptr;
    QToolButton *BitBtn3 = nullptr;
    QToolButton *BitBtn4 = nullptr;
    QToolButton *BitBtn5 = nullptr; // profile panel
    QToolButton *BitBtn6 = nullptr;
    QToolButton *BitBtn7 = nullptr;
    QToolButton *BitBtn8 = nullptr;
    QToolButton *BitBtn9 = nullptr; // tablet
    QToolButton *BitBtn10 = nullptr;
    QToolButton *BitBtn11 = nullptr;
    QToolButton *BitBtn12 = nullptr;
    QToolButton *bouton_zoom_plus = nullptr;
    QToolButton *Bouton_zoom_moins = nullptr;

    void deplace_tablette(int tag);
    void deplace_profil(int tag);
    void deplace_carto(int tag);
    void bouton_zoom_plusClick();
    void Bouton_zoom_moinsClick();

private:
    void cree_groupe(const QString &titre, const QColor &couleur, int y, QToolButton *(&boutons)[4],
                     void (Tdialogue_configure_fenetre::*action)(int));
    void met_a_jour_zoom_moins();

    Tfenetre_saisie &saisie_;
};

// The move of one arrow: (dx, dy) for tags 1..4.
QPoint pas_fleche(int tag);
