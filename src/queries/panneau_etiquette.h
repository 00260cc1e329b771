#pragma once
// A works label on the query map: a panel laid over the map picture (its title, its quote
// grid and totals, or a single title strip for the labels without quote), dragged with the
// mouse and configured by a double-click. The toolbar owns what the panel does; the panel
// only reports the mouse.

#include "queries/etiquettes_travaux.h"
#include "queries/impression.h"

#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QTableWidget;

class un_panel : public QFrame
{
public:
    un_panel(int numero, bool sans_devis, QWidget *parent);

    int numero = 0;
    const bool sans_devis; // a title strip only
    bool en_deplacement = false;
    int x_souris = 0;
    int y_souris = 0;
    enreg_etiquette etiquette = nouvelle_etiquette();

    QTableWidget *grille = nullptr; // the quote, rows 0 (header) to the last line shown
    QLabel *titre = nullptr;
    QLabel *libelle_numero = nullptr;
    std::array<QLabel *, 3> libelles_totaux{};
    std::array<QLabel *, 3> montants{};

    // Button down (selection), end of a drag, double-click.
    std::function<void(un_panel &)> enfonce;
    std::function<void(un_panel &)> relache;
    std::function<void(un_panel &)> double_clic;

    // Background: silver, yellow while it is the current label.
    void colore(QRgb couleur);
    // Title, quote grid and totals from `etiquette`.
    void remplit(double taux_tva);
    // Lays the panel out for size factor `taille` (fonts from the quote dialog's grid size).
    void dispose(int taille, int taille_police);
    // The panel as the printing engine draws it; `avec_voie`: its road is known, so that
    // it has leader lines.
    impression::etiquette_a_imprimer a_imprimer(bool avec_voie) const;
    // The panel's centre in map-picture pixels.
    QPoint centre() const { return geometry().center(); }

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;

private:
    int derniere_ligne_ = 0;
};
