/*
 * Builds a dialog whose arrow buttons shift the entry tablet, the cross-section panel and the zoom
 * map, and whose two other buttons scale the tablet. cree_groupe ties the four arrows of a block
 * to one mover, which receives a direction from 1 to 4 and has pas_fleche turn it into a
 * displacement. The movers of the tablet and the map also store the new position in the window
 * they move. The tablet and the map may be absent, and their buttons then do nothing.
 */
#include "sheets/D_COnfigure_fenetre.h"

#include "core/F_super.h"
#include "sheets/F_saisie.h"
#include "sheets/disposition_saisie.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

namespace {

// In tag order, left, right, up, down: the cases of pas_fleche and the places in cree_groupe must
// follow the same order.
const QString fleches[4] = {QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▲"), QStringLiteral("▼")};

} // namespace

// Widget y grows downwards, so up is the negative step. An unknown tag gives a null point, hence
// no move.
QPoint pas_fleche(int tag)
{
    switch (tag) {
    case 1:
        return {-pas_disposition, 0};
    case 2:
        return {pas_disposition, 0};
    case 3:
        return {0, -pas_disposition};
    case 4:
        return {0, pas_disposition};
    default:
        return {};
    }
}

// The dialog works directly on the entry window it is given, which must outlive it.
Tdialogue_configure_fenetre::Tdialogue_configure_fenetre(Tfenetre_saisie &saisie, QWidget *parent)
    : QDialog(parent), saisie_(saisie)
{
    setObjectName(QStringLiteral("dialogue_configure_fenetre"));
    setWindowTitle(titre_configure_fenetre);
    setFixedSize(330, 300);

    // The plan of the screen: the tablet on the left, the profile at the top right, the map
    // under it.
    QToolButton *tablette[4];
    QToolButton *profil[4];
    QToolButton *carto[4];
    cree_groupe(QStringLiteral("Tablette Saisie"), QColor(0, 0, 255), 10, tablette,
                &Tdialogue_configure_fenetre::deplace_tablette);
    cree_groupe(QStringLiteral("Profil en Travers"), QColor(0, 128, 0), 80, profil,
                &Tdialogue_configure_fenetre::deplace_profil);
    cree_groupe(QStringLiteral("Carto"), QColor(255, 255, 255), 150, carto,
                &Tdialogue_configure_fenetre::deplace_carto);
    // Each array comes back as left, right, up, down. The button numbers do not follow the layout:
    // 1 to 4 belong to the map, the lowest block.
    BitBtn9 = tablette[0], BitBtn10 = tablette[1], BitBtn11 = tablette[2], BitBtn12 = tablette[3];
    BitBtn5 = profil[0], BitBtn6 = profil[1], BitBtn7 = profil[2], BitBtn8 = profil[3];
    BitBtn1 = carto[0], BitBtn2 = carto[1], BitBtn3 = carto[2], BitBtn4 = carto[3];
    const char *noms[12] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4",  "BitBtn5",  "BitBtn6",
                            "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12"};
    // Must stay in step with noms, entry by entry, as the loop pairs them by index.
    QToolButton *tous[12] = {BitBtn1, BitBtn2, BitBtn3, BitBtn4,  BitBtn5,  BitBtn6,
                             BitBtn7, BitBtn8, BitBtn9, BitBtn10, BitBtn11, BitBtn12};
    for (int k = 0; k < 12; ++k)
        tous[k]->setObjectName(QString::fromLatin1(noms[k]));

    bouton_zoom_plus = new QToolButton(this);
    bouton_zoom_plus->setObjectName(QStringLiteral("bouton_zoom_plus"));
    bouton_zoom_plus->setText(QStringLiteral("+"));
    bouton_zoom_plus->setToolTip(QStringLiteral("Augmente taille tablette de saisie"));
    bouton_zoom_plus->setGeometry(10, 230, 60, 40);
    Bouton_zoom_moins = new QToolButton(this);
    Bouton_zoom_moins->setObjectName(QStringLiteral("Bouton_zoom_moins"));
    Bouton_zoom_moins->setText(QStringLiteral("-"));
    Bouton_zoom_moins->setToolTip(QStringLiteral("Réduit taille tablette de saisie"));
    Bouton_zoom_moins->setGeometry(80, 230, 60, 40);
    connect(bouton_zoom_plus, &QToolButton::clicked, this, &Tdialogue_configure_fenetre::bouton_zoom_plusClick);
    connect(Bouton_zoom_moins, &QToolButton::clicked, this, &Tdialogue_configure_fenetre::Bouton_zoom_moinsClick);
    // Comes last because it needs the minus button to exist; it sets that button's initial state.
    met_a_jour_zoom_moins();
}

void Tdialogue_configure_fenetre::cree_groupe(const QString &titre, const QColor &couleur, int y,
                                              QToolButton *(&boutons)[4],
                                              void (Tdialogue_configure_fenetre::*action)(int))
{
    // Only a white block gets black text, since white text would vanish on it. Arrow places are
    // relative to y: for the block at 80, the down arrow stands at (210, 120).
    auto *bloc = new QLabel(titre, this);
    bloc->setAlignment(Qt::AlignCenter);
    bloc->setGeometry(10, y, 140, 60);
    bloc->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid black; color: %2; }")
                            .arg(couleur.name(), couleur == QColor(255, 255, 255) ? QStringLiteral("black")
                                                                                  : QStringLiteral("white")));
    const QPoint places[4] = {{170, 20}, {250, 20}, {210, 0}, {210, 40}};
    for (int k = 0; k < 4; ++k) {
        auto *bouton = new QToolButton(this);
        bouton->setText(fleches[k]);
        bouton->setProperty("Tag", k + 1);
        bouton->setGeometry(QRect(QPoint(places[k].x(), y + places[k].y()), QSize(36, 22)));
        // The direction is captured by value, k + 1 giving 1 to 4; the "Tag" property holds the
        // same number but is not read here.
        connect(bouton, &QToolButton::clicked, this, [this, action, k] { (this->*action)(k + 1); });
        boutons[k] = bouton;
    }
}

void Tdialogue_configure_fenetre::deplace_tablette(int tag)
{
    t_tablette_disposee *tablette = saisie_.tablette;
    if (!tablette)
        return;
    QWidget &fenetre = tablette->fenetre();
    fenetre.move(fenetre.pos() + pas_fleche(tag));
    // Read back after the move, so that the stored position is the one the window reports.
    tablette->gauche_memorisee = fenetre.x();
    tablette->haut_memorise = fenetre.y();
}

void Tdialogue_configure_fenetre::deplace_profil(int tag)
{
    // Moves within the panel's parent, and unlike the other two movers stores no position.
    saisie_.Panel_profil->move(saisie_.Panel_profil->pos() + pas_fleche(tag));
}

void Tdialogue_configure_fenetre::deplace_carto(int tag)
{
    Tfenetre_super_zoom *zoom = fenetre_super_zoom;
    if (!zoom)
        return;
    // The corner is worked out first because it serves twice: it is stored as the position, and
    // the window's size is computed again from it and the screen's size.
    const QPoint coin = zoom->pos() + pas_fleche(tag);
    zoom->gauche_memorisee = coin.x();
    zoom->haut_memorise = coin.y();
    const QScreen *ecran = zoom->screen() ? zoom->screen() : QGuiApplication::primaryScreen();
    // The resize redraws the map around its centre at the new size.
    zoom->setGeometry(geometrie_zoom_saisie(coin, ecran->geometry().size()));
}

void Tdialogue_configure_fenetre::bouton_zoom_plusClick()
{
    if (!saisie_.tablette)
        return;
    // The ratio is the inverse of the minus button's, so one click on each cancels out, rounding
    // aside.
    saisie_.tablette->met_a_l_echelle(10, 9);
    Bouton_zoom_moins->setEnabled(true);
}

void Tdialogue_configure_fenetre::Bouton_zoom_moinsClick()
{
    if (!saisie_.tablette)
        return;
    saisie_.tablette->met_a_l_echelle(9, 10);
    met_a_jour_zoom_moins();
}

void Tdialogue_configure_fenetre::met_a_jour_zoom_moins()
{
    const t_tablette_disposee *tablette = saisie_.tablette;
    // Shrinking is offered only while the tablet is wider than its reference width, and not at all
    // without a tablet. The cast is there because fenetre() is called through a pointer to const;
    // nothing is modified.
    Bouton_zoom_moins->setEnabled(tablette && const_cast<t_tablette_disposee *>(tablette)->fenetre().width()
                                                  > tablette->largeur_reference);
}
