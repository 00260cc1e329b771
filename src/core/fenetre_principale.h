#pragma once
// What the windows below app/ see of Carvolan's main window: its title strip and the gauge in
// it, the commands an opening sets, and the window itself to show again or hide around a
// full-screen window. Also the gauge and the backdrop gradient both programs' windows draw.

#include <QWidget>

class QLabel;
class QPainter;

// The title strip's progress gauge: `fait` of `total` drawn by
// t_fonctions_procedures::dessine_progression, repainted at once so that it moves during a
// load that does not return to the event loop.
class jauge_progression : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    void montre_progression(qint64 fait, qint64 total);
    qint64 fait() const { return fait_; }
    qint64 total() const { return total_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    qint64 fait_ = 0;
    qint64 total_ = 0;
};

// The backdrop of the main window and of the base search: 61 horizontal lines, blue at the
// top to green at the bottom, drawn with pens `epaisseur` pixels wide.
void dessine_degrade(QPainter &peintre, int largeur, int hauteur, int epaisseur);

class t_fenetre_principale : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Title strip: "Gestion Application: " followed by the open base's title and year.
    QLabel *Panel_titre = nullptr;
    // Progress gauge inside the title strip, 216 x 14, shown only while a base loads.
    jauge_progression *ma_gauge = nullptr;

    // The commands once a base is open: the title strip shows `titre_bandeau`; "Requêtes ",
    // the backup and the MapInfo export become available, "Saisies" only when `saisie`
    // (the open year is the entry year).
    virtual void montre_application_ouverte(const QString &titre_bandeau, bool saisie) = 0;
    // The commands without a base (an opening refused): as at start.
    virtual void montre_sans_application() = 0;
};

// The one main window, created by main() and living until "Quitter".
extern t_fenetre_principale *fenetre_principale;
