/*
 * Shows the result of a statistics query as a bar chart with a movable legend panel over it.
 * complete_Graphique takes the query's kind and totals from u_cotyva, has complete_graphique turn
 * them into texts, colours, widths and a chart, then fills the widgets. Legend sizing goes through
 * dispose_listes, whether asked by a new query, the arrows or the half-size button, and
 * ramene_panneau then brings the panel back inside the window. eventFilter handles dragging, the
 * wheel and the label menu. dernier_type_ remembers the previous kind, which decides whether the
 * panel and the chart's right margin keep their place.
 */
#include "queries/D_graphi.h"

#include "core/fenetre_principale.h"
#include "core/u_cotyva.h"
#include "platform/format_regional.h"
#include "platform/horloge.h"
#include "queries/F_requet.h"
#include "queries/composant_graphique.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int largeur_fenetre = 648;
constexpr int hauteur_fenetre = 470;
constexpr int haut_graphique = 104;
constexpr int haut_total = 418;
constexpr int hauteur_graphique = 305;
// The buttons' row at the top of the window, which the legend panel keeps clear of.
constexpr int bas_boutons = 30;

QFont courier(double points)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    // The size can round down to nothing: at 144 dpi and legend step 1, adapte_legende computes 10
    // × 0.667 / 16, about 0.42, which rounds to 0. The floor of one point keeps the font size
    // valid.
    f.setPointSizeF(std::max(1.0, points));
    return f;
}

// Sized in pixels because these labels have fixed pixel geometries, which must hold the text at
// any screen resolution.
QFont courier_pixels(int pixels)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);
    return f;
}

QFrame *trait(QWidget *parent, const char *nom, int y)
{
    auto *t = new QFrame(parent);
    t->setObjectName(QString::fromLatin1(nom));
    t->setGeometry(4, y, largeur_fenetre - 8, 2);
    t->setStyleSheet(QStringLiteral("background: black;"));
    return t;
}

// A list for display only: it has no scroll bars of its own, takes no focus and selects nothing.
// Its scrolling is driven from barre_legende.
QListWidget *liste_legende(QWidget *parent, const char *nom)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFrameShape(QFrame::NoFrame);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSelectionMode(QAbstractItemView::NoSelection);
    l->setFocusPolicy(Qt::NoFocus);
    // The panel under it is what the mouse drags.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setUniformItemSizes(true);
    // A line longer than its list is cut, as fixed-width lines are.
    l->setTextElideMode(Qt::ElideNone);
    return l;
}

} // namespace

Tdialogue_graphique::Tdialogue_graphique(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogue_graphique"));
    setWindowTitle(titre_statistiques);
    setFixedSize(largeur_fenetre, hauteur_fenetre);
    setStyleSheet(QStringLiteral("QDialog#dialogue_graphique { background: white; }"));
    cree_composants();
    label_date->setText(QStringLiteral("Date du jour : ")
                        + date_courte_regionale(QDateTime(horloge::aujourd_hui(), QTime(0, 0))));
    // No query has kind -1, so the first complete_Graphique sees a new kind and places the panel.
    dernier_type_ = -1;
}

Tdialogue_graphique::~Tdialogue_graphique()
{
    // The global is cleared only if it still points to this window; if another instance has taken
    // its place, that one stays registered.
    if (dialogue_graphique == this)
        dialogue_graphique = nullptr;
}

void Tdialogue_graphique::cree_composants()
{
    const auto etiquette = [this](const char *nom, const QRect &place) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nom));
        l->setGeometry(place);
        // The filter is what lets a press on the label open the options menu, since a plain QLabel
        // has no click signal.
        l->installEventFilter(this);
        return l;
    };
    label_date = etiquette("label_date", {8, 4, 300, 18});
    Label_caracteristique = etiquette("Label_caracteristique", {8, 24, 632, 38});
    Label_caracteristique->setFont(courier_pixels(32));
    Label_caracteristique->setAlignment(Qt::AlignCenter);
    Label_annee = etiquette("Label_annee", {8, 72, 60, 18});
    label_maitre_ouvrage = etiquette("label_maitre_ouvrage", {72, 72, 220, 18});
    Label_reseau = etiquette("Label_reseau", {296, 72, 200, 18});
    label_nom_voie = etiquette("label_nom_voie", {500, 72, 40, 18});
    label_nom_voie->setText(QStringLiteral("Voie :"));
    label_voie = etiquette("label_voie", {542, 72, 98, 18});
    Label_total = etiquette("Label_total", {392, haut_total, 250, 28});
    Label_total->setFont(courier_pixels(21));
    trait_haut = trait(this, "trait_haut", 96);
    trait_milieu = trait(this, "trait_milieu", haut_graphique + 308);
    trait_bas = trait(this, "trait_bas", haut_total + 32);

    Chart = new t_graphique(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setGeometry(8, haut_graphique, 632, hauteur_graphique);
    Chart->installEventFilter(this);

    PANEL_LEGENDE = new QFrame(this);
    PANEL_LEGENDE->setObjectName(QStringLiteral("PANEL_LEGENDE"));
    PANEL_LEGENDE->setFrameShape(QFrame::Box);
    PANEL_LEGENDE->setAutoFillBackground(true);
    // The selector names the panel, so the white background rule is not inherited by the lists and
    // the scroll bar inside it.
    PANEL_LEGENDE->setStyleSheet(QStringLiteral("QFrame#PANEL_LEGENDE { background: white; }"));
    PANEL_LEGENDE->setCursor(Qt::SizeAllCursor);
    PANEL_LEGENDE->installEventFilter(this);
    ListBox_legende_gauche = liste_legende(PANEL_LEGENDE, "ListBox_legende_gauche");
    ListBox_legende_droite = liste_legende(PANEL_LEGENDE, "ListBox_legende_droite");
    ListBox_legende_droite->hide();
    barre_legende = new QScrollBar(Qt::Vertical, PANEL_LEGENDE);
    barre_legende->setObjectName(QStringLiteral("barre_legende"));
    barre_legende->hide();
    // The two lists scroll as one; the left one's range, known once it has laid its lines
    // out, is the bar's.
    connect(ListBox_legende_gauche->verticalScrollBar(), &QScrollBar::rangeChanged, barre_legende,
            [this](int minimum, int maximum) {
                barre_legende->setRange(minimum, maximum);
                barre_legende->setPageStep(ListBox_legende_gauche->verticalScrollBar()->pageStep());
            });
    // The bar is the single source of the scroll position: moving it sets both lists to the same
    // value, which keeps a left line level with its right one.
    connect(barre_legende, &QScrollBar::valueChanged, this, [this](int valeur) {
        for (QListWidget *l : {ListBox_legende_gauche, ListBox_legende_droite})
            l->verticalScrollBar()->setValue(valeur);
    });

    const auto bouton = [this](const char *nom, const QString &texte, const QString &bulle, int x) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setText(texte);
        b->setToolTip(bulle);
        b->setGeometry(x, 4, 28, 24);
        return b;
    };
    SpinButton_haut = bouton("SpinButton_haut", QString(), QStringLiteral("Taille légende"), 500);
    SpinButton_haut->setArrowType(Qt::UpArrow);
    SpinButton_haut->setGeometry(500, 2, 22, 14);
    SpinButton_bas = bouton("SpinButton_bas", QString(), QStringLiteral("Taille légende"), 500);
    SpinButton_bas->setArrowType(Qt::DownArrow);
    SpinButton_bas->setGeometry(500, 16, 22, 14);
    bouton_taille_legende = bouton("bouton_taille_legende", QStringLiteral("1/2"), QStringLiteral("Taille légende"), 528);
    bouton_taille_legende->setCheckable(true);
    Bouton_apercu = bouton("Bouton_apercu", QStringLiteral("Aperçu"), QStringLiteral("Aperçu impression"), 560);
    Bouton_apercu->setGeometry(560, 4, 50, 24);
    bouton_quitter = bouton("bouton_quitter", QStringLiteral("X"), QStringLiteral("Ferme fenêtre"), 614);

    PopupMenu_options = new QMenu(this);
    QAction *fontes = PopupMenu_options->addAction(QStringLiteral("&Fontes ..."));
    QAction *fond = PopupMenu_options->addAction(QStringLiteral("&Couleur de fond ..."));
    connect(fontes, &QAction::triggered, this, [this] {
        // label_choisi_ is set by eventFilter just before the menu opens; it is null until a label
        // has been pressed.
        if (!label_choisi_)
            return;
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, label_choisi_->font(), this);
        if (ok)
            label_choisi_->setFont(f);
    });
    connect(fond, &QAction::triggered, this, [this] {
        if (!label_choisi_)
            return;
        const QColor c = QColorDialog::getColor(Qt::white, this);
        if (c.isValid()) {
            // A QLabel does not paint its palette's Window colour by itself; without auto fill the
            // chosen background would not show. An invalid colour means the user cancelled, and
            // nothing changes.
            label_choisi_->setAutoFillBackground(true);
            QPalette p = label_choisi_->palette();
            p.setColor(QPalette::Window, c);
            label_choisi_->setPalette(p);
        }
    });

    connect(SpinButton_haut, &QToolButton::clicked, this, &Tdialogue_graphique::SpinButton1UpClick);
    connect(SpinButton_bas, &QToolButton::clicked, this, &Tdialogue_graphique::SpinButton1DownClick);
    connect(bouton_taille_legende, &QToolButton::clicked, this, &Tdialogue_graphique::bouton_taille_legendeClick);
    connect(Bouton_apercu, &QToolButton::clicked, this, &Tdialogue_graphique::Bouton_apercuClick);
    connect(bouton_quitter, &QToolButton::clicked, this, &QDialog::accept);
}

void Tdialogue_graphique::complete_Graphique()
{
    // Without a legend source the texts are all default ones, and without the queries window the
    // unit falls back to 1, so the window can still be filled.
    const texte_legende legende = legende_courante ? legende_courante() : texte_legende{};
    const std::int32_t type = u_cotyva::type_requete;
    const std::int32_t unite = fenetre_requetes ? fenetre_requetes->unite_requete : 1;
    const contenu_statistiques c =
        complete_graphique(type, u_cotyva::totaux_requete, u_cotyva::total_general, unite,
                           u_cotyva::caracteristique_requete, legende, u_cotyva::couleurs_epaisseurs,
                           u_cotyva::palette_couleurs);
    // The computation may return a replacement for the grand total; it is written back to the
    // shared value, so later readers of u_cotyva get the same figure.
    if (c.nouveau_total_general)
        u_cotyva::total_general = *c.nouveau_total_general;

    ListBox_legende_gauche->clear();
    ListBox_legende_gauche->addItems(c.lignes_gauche);
    couleurs_lignes_ = c.couleurs_lignes;
    // The colours may be fewer than the lines; a line beyond them keeps the list's default colour.
    for (int i = 0; i < ListBox_legende_gauche->count(); ++i)
        if (std::size_t(i) < couleurs_lignes_.size())
            ListBox_legende_gauche->item(i)->setForeground(couleurs_lignes_[std::size_t(i)]);
    nombre_lignes_ = int(c.lignes_gauche.size());
    ListBox_legende_droite->clear();
    ListBox_legende_droite->addItems(c.lignes_droite);
    ListBox_legende_droite->setVisible(!c.lignes_droite.isEmpty());
    Label_annee->setText(legende.annee);
    label_maitre_ouvrage->setText(legende.maitre_ouvrage);
    Label_caracteristique->setText(legende.titre);
    Label_reseau->setText(legende.reseau);
    label_voie->setText(legende.voie);
    // The label runs from its computed left edge to 4 pixels before the window's right edge: a
    // left of 392 gives a width of 648 - 392 - 4 = 252.
    Label_total->setGeometry(c.gauche_total, haut_total, width() - c.gauche_total - 4, 28);
    Label_total->setText(c.total);

    graphique_barres g = c.graphique;
    const bool nouveau_type = type != dernier_type_;
    // For a query of the same kind the chart keeps the right margin it is showing, instead of
    // taking the newly computed one.
    if (!nouveau_type)
        g.marge_droite = Chart->graphique().marge_droite;
    Chart->montre(g);

    largeur_gauche_ = c.largeur_gauche;
    largeur_droite_ = c.largeur_droite;
    // The arrows' step returns to 16, then the button's handler is called directly to apply the
    // full or half size according to its checked state. This must follow the filling of the lists
    // and the new widths, which it uses.
    pas_legende_ = 16;
    bouton_taille_legendeClick();
    // The panel's height is final only after the lists are laid out. A panel 100 high gets
    // min(114, 205) + 104 = 218, near the middle of the chart; one at the maximum of 305 gets
    // min(12, 0) + 104 = 104, so its bottom does not pass the chart's.
    if (nouveau_type)
        PANEL_LEGENDE->move(c.gauche_panneau,
                            std::min((329 - PANEL_LEGENDE->height()) / 2,
                                     hauteur_graphique - PANEL_LEGENDE->height())
                                + haut_graphique);
    ramene_panneau();
    PANEL_LEGENDE->raise();
    dernier_type_ = type;
}

void Tdialogue_graphique::dispose_listes(double taille_points, int hauteur_item, int largeur_gauche,
                                         int largeur_droite)
{
    const QFont f = courier(taille_points);
    int largeur = largeur_gauche;
    // With rows of 16 pixels, 18 lines need 292 and fit under the limit of 303; 19 lines need 308,
    // so the height is cut to 303 and the bar appears. Only the left list's lines are counted.
    const int hauteur_lignes = hauteur_item * nombre_lignes_ + 4;
    const int hauteur = std::min(hauteur_lignes, hauteur_graphique - 2);
    const bool defile = hauteur < hauteur_lignes;
    for (QListWidget *l : {ListBox_legende_gauche, ListBox_legende_droite}) {
        l->setFont(f);
        // The row height is imposed on each item so that the real rows match the height computed
        // above, whatever the font would ask for.
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSizeHint(QSize(10, hauteur_item));
    }
    ListBox_legende_gauche->setGeometry(1, 1, largeur_gauche, hauteur);
    // isVisibleTo tells whether the list would show if the panel did. isVisible would be false
    // while the window is still closed, and the right column would be left out of the width.
    if (ListBox_legende_droite->isVisibleTo(PANEL_LEGENDE)) {
        ListBox_legende_droite->setGeometry(1 + largeur_gauche, 1, largeur_droite, hauteur);
        largeur += largeur_droite;
    }
    barre_legende->setVisible(defile);
    if (defile) {
        barre_legende->setGeometry(1 + largeur, 1, barre_legende->sizeHint().width(), hauteur);
        largeur += barre_legende->width();
    } else {
        // Returning the bar to 0 also brings the lists back to their first line, which could
        // otherwise stay scrolled off with no bar to reach it.
        barre_legende->setValue(0);
    }
    PANEL_LEGENDE->resize(largeur + 2, hauteur + 2);
}

void Tdialogue_graphique::adapte_legende()
{
    // Point sizes are scaled against 96 dpi so the text keeps about the same pixel size on any
    // screen: at 192 dpi the factor is 0.5, and 10 points become 5. Step 16 is the normal size, so
    // step 24 gives 15 points at 96 dpi.
    const double echelle = 96.0 / logicalDpiY();
    const double points = std::round(10.0 * echelle * pas_legende_ / 16.0);
    const QFontMetrics m(courier(points));
    const QString a27(27, u'A');
    // The font is fixed-width, so any letters measure a column: 27 characters on the left, or 27 +
    // 22 = 49 for kind 2, and nine for the right list's numbers.
    const int largeur_gauche = m.horizontalAdvance(dernier_type_ == 2
                                                       ? a27 + QString(22, u'B')
                                                       : a27);
    dispose_listes(points, m.boundingRect(QStringLiteral("9")).height(), largeur_gauche,
                   m.horizontalAdvance(QStringLiteral("99999.999")));
    ramene_panneau();
}

void Tdialogue_graphique::SpinButton1UpClick()
{
    // Rounding to whole points means a click may leave the font unchanged: at 96 dpi, steps 17 and
    // 18 both give 11 points.
    ++pas_legende_;
    adapte_legende();
}

void Tdialogue_graphique::SpinButton1DownClick()
{
    // The step stops at 1, as 0 or less would give no usable font size.
    pas_legende_ = std::max(1, pas_legende_ - 1);
    adapte_legende();
}

// Sizes come from the widths computed for the last query, not from the arrows' step. That step is
// left as it was, so the next arrow click resumes from it.
void Tdialogue_graphique::bouton_taille_legendeClick()
{
    const double echelle = 96.0 / logicalDpiY();
    if (bouton_taille_legende->isChecked())
        dispose_listes(std::round(5.0 * echelle), 8, largeur_gauche_ / 2, largeur_droite_ / 2);
    else
        dispose_listes(std::round(10.0 * echelle), 16, largeur_gauche_, largeur_droite_);
    ramene_panneau();
}

void Tdialogue_graphique::ramene_panneau()
{
    // The window's full size is the limit on the sides, with the top one lowered to 30 so that the
    // panel cannot cover the buttons.
    PANEL_LEGENDE->move(ramene_dedans(PANEL_LEGENDE->geometry(), size(), bas_boutons));
}

void Tdialogue_graphique::Bouton_apercuClick()
{
    if (fenetre_requetes)
        fenetre_requetes->Bouton_apercuClick();
}

bool Tdialogue_graphique::eventFilter(QObject *objet, QEvent *evenement)
{
    // The cast gives null for anything but a mouse event, and a wheel event is not a QMouseEvent,
    // so the wheel is tested by its type.
    const auto *souris = dynamic_cast<QMouseEvent *>(evenement);
    if (objet == PANEL_LEGENDE && evenement->type() == QEvent::Wheel && barre_legende->isVisible())
        return QCoreApplication::sendEvent(barre_legende, evenement);
    if (objet == PANEL_LEGENDE && souris) {
        switch (evenement->type()) {
        case QEvent::MouseButtonPress:
            glisse_ = souris->button() == Qt::LeftButton;
            point_glisse_ = souris->position().toPoint();
            return true;
        case QEvent::MouseMove:
            // Positions are relative to the panel, so the move is the distance from the grabbed
            // point: a panel at (100, 200) grabbed at (10, 5), with the pointer now at (13, 9),
            // goes to (103, 204). The grabbed point is then under the pointer again and needs no
            // update. The panel may pass the edges during the drag; the release brings it back.
            if (glisse_)
                PANEL_LEGENDE->move(PANEL_LEGENDE->pos() + souris->position().toPoint() - point_glisse_);
            return true;
        case QEvent::MouseButtonRelease:
            if (glisse_) {
                glisse_ = false;
                ramene_panneau();
                Chart->update();
            }
            return true;
        default:
            break;
        }
    }
    // A click on the chart puts the legend back on top; the event is not consumed and goes on to
    // the chart.
    if (objet == Chart && evenement->type() == QEvent::MouseButtonRelease)
        PANEL_LEGENDE->raise();
    // Any mouse button opens the menu. The label is recorded first, because the menu's actions run
    // later and have no other way to know which one was pressed.
    if (souris && evenement->type() == QEvent::MouseButtonPress)
        if (auto *label = qobject_cast<QLabel *>(objet)) {
            label_choisi_ = label;
            PopupMenu_options->popup(souris->globalPosition().toPoint());
            return true;
        }
    return QDialog::eventFilter(objet, evenement);
}
