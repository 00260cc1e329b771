/*
 * Shows a small frameless window listing the classes of the current query view with their colours
 * and totals. Filling it runs one way: entree_courante copies the shared query state and the
 * dialogs' texts into one value, a free function turns that into contents, and applique writes
 * them into the widgets, lays them out and moves the window clear of other windows' buttons.
 * Shows, moves and activations go through one delayed timer that repeats the placing step. The
 * colours button runs the view again through the queries window, so both windows rely on the same
 * u_cotyva variables being up to date before they are called.
 */
#include "queries/F_legend.h"
#include "core/F_super.h"
#include "platform/cadre_fenetre.h"

#include "queries/D_graphi.h"

#include "core/u_cotyva.h"
#include "queries/D_coulep.h"
#include "queries/D_estima.h"
#include "queries/D_multip.h"
#include "queries/D_simple.h"
#include "queries/F_requet.h"
#include "platform/texte_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <utility>

// ---- the title bar ---------------------------------------------------------------------------

void t_barre_titre_legende::mousePressEvent(QMouseEvent *evenement)
{
    // Other buttons start no drag, and glisse_ keeps its value.
    if (evenement->button() != Qt::LeftButton)
        return;
    QWindow *fenetre = window()->windowHandle();
    // When the window system accepts the move it drags the window itself, so glisse_ stays false
    // and mouseMoveEvent has nothing to do. windowHandle() is null until the window has a native
    // handle, hence the test.
    if (fenetre && fenetre->startSystemMove())
        return;
    // Fallback drag: from here mouseMoveEvent follows the pointer, starting from this screen
    // position.
    glisse_ = true;
    point_ = evenement->globalPosition().toPoint();
}

void t_barre_titre_legende::mouseMoveEvent(QMouseEvent *evenement)
{
    if (!glisse_)
        return;
    const QPoint ici = evenement->globalPosition().toPoint();
    // Moves by the distance since the last event: a pointer going from (100, 50) to (103, 48)
    // shifts the window by (3, -2). Screen coordinates are needed, because positions relative to
    // the bar would shift along with the window.
    window()->move(window()->pos() + (ici - point_));
    // Without this, the next event would add the distance already covered a second time.
    point_ = ici;
}

void t_barre_titre_legende::mouseReleaseEvent(QMouseEvent *)
{
    glisse_ = false;
}

// ---- the window ------------------------------------------------------------------------------

namespace {

constexpr int hauteur_titre_legende = 20;
// Just under the header labels: the lowest starts at 63 and is 14 high, so it ends at 77.
constexpr int haut_liste_legende = 78;
// Starting width; contents may set another, and elargit may widen it.
constexpr int largeur_initiale_legende = 230;
// Frame and item margins around the longest line, pixels.
constexpr int marge_texte_legende = 12;
// The list is this much narrower than the window.
constexpr int ecart_liste_legende = 15;
// The fewest lines a legend shortened to keep off the buttons still shows.
constexpr int hauteur_min_legende = marge_legende + 4 * hauteur_ligne_legende;
// The width of each end of a window's title bar, where a window manager draws its buttons.
constexpr int bout_barre_titre = 80;

// The label belongs to `parent`, which deletes it, so callers keep the pointer without owning it.
// The object name is read as Latin-1.
QLabel *etiquette(QWidget *parent, const char *nom, const QString &texte, QRect place)
{
    auto *l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setGeometry(place);
    return l;
}

} // namespace

// Builds the widgets once, with provisional sizes; resizeEvent and dispose give the final ones. As
// a tool window with the stay-on-top hint, it floats over the window it belongs to.
Tfenetre_legende::Tfenetre_legende(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fenetre_legende"));
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, Qt::white);
    setPalette(fond);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    setFont(arial);

    Panel_titre = new t_barre_titre_legende(this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setAlignment(Qt::AlignCenter);
    Panel_titre->setStyleSheet(QStringLiteral("QLabel { background: rgb(0, 128, 255); color: white; font: bold 12px Arial; }"));
    Panel_titre->setCursor(Qt::SizeAllCursor);

    // A child of the title bar, but a left press on it is taken by the button and starts no drag.
    BitBtn_couleur_epaisseur = new QToolButton(Panel_titre);
    BitBtn_couleur_epaisseur->setObjectName(QStringLiteral("BitBtn_couleur_epaisseur"));
    BitBtn_couleur_epaisseur->setToolTip(QStringLiteral("Couleurs et epaisseurs"));
    BitBtn_couleur_epaisseur->setText(QStringLiteral("▦"));
    BitBtn_couleur_epaisseur->setGeometry(1, 1, 18, 18);
    // Gets no position here, since it follows the right edge of the window and resizeEvent places
    // it.
    BitBtn_fermer = new QToolButton(Panel_titre);
    BitBtn_fermer->setObjectName(QStringLiteral("BitBtn_fermer"));
    BitBtn_fermer->setText(QStringLiteral("x"));
    BitBtn_fermer->setToolTip(QStringLiteral("Fermer"));

    LABEL_maitre_ouvrage = etiquette(this, "LABEL_maitre_ouvrage", QStringLiteral("MAITRE OUVRAGE"), {4, 22, 170, 14});
    // The x of 0 is provisional: resizeEvent aligns the year to the right edge.
    Label_annee = etiquette(this, "Label_annee", QString(), {0, 22, 40, 14});
    label_reseau = etiquette(this, "label_reseau", QStringLiteral("RESEAU"), {4, 36, 220, 14});
    label_nom_voie = etiquette(this, "label_nom_voie", QStringLiteral("VOIE:"), {4, 50, 36, 14});
    Label_voie = etiquette(this, "Label_voie", QString(), {42, 50, 180, 14});
    Label_classe_unique = etiquette(this, "Label_classe_unique", QString(), {4, 63, 220, 14});
    for (QLabel *l : {LABEL_maitre_ouvrage, Label_annee, label_reseau, label_nom_voie, Label_voie, Label_classe_unique})
        l->setStyleSheet(QStringLiteral("QLabel { color: black; font: bold 11px Arial; }"));

    ListBox_legende = new QListWidget(this);
    ListBox_legende->setObjectName(QStringLiteral("ListBox_legende"));
    // A fixed-width font keeps characters of successive lines in columns; the style hint asks for
    // another such font where this one is not installed.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(12);
    courier.setBold(true);
    courier.setStyleHint(QFont::Monospace);
    ListBox_legende->setFont(courier);
    // The list is for reading: no row can be selected, and it takes no keyboard focus from the
    // other windows.
    ListBox_legende->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox_legende->setFocusPolicy(Qt::NoFocus);
    // All rows have the same height, so Qt can measure one and reuse the result.
    ListBox_legende->setUniformItemSizes(true);
    ListBox_legende->setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid gray; }"
                                                  "QListWidget::item { height: 16px; padding: 0px; }"));
    ListBox_legende->move(4, haut_liste_legende);

    // The y of 0 is provisional; dispose puts the totals under the list once the number of lines
    // is known.
    label_totaux = etiquette(this, "label_totaux", QString(), {4, 0, 200, 20});
    label_totaux->setAlignment(Qt::AlignCenter);
    label_totaux->setStyleSheet(QStringLiteral("QLabel { color: black; font: bold 12px Arial; }"));

    connect(BitBtn_couleur_epaisseur, &QToolButton::clicked, this, &Tfenetre_legende::BitBtn_couleur_epaisseurClick);
    connect(BitBtn_fermer, &QToolButton::clicked, this, &Tfenetre_legende::BitBtn_fermerClick);

    resize(largeur_initiale_legende, haut_liste_legende + 106);
    // First shown at the top right, under the queries window's toolbar, which it must not hide.
    if (const QScreen *ecran = screen())
        move(ecran->availableGeometry().right() - largeur_initiale_legende - 20, 60);
    // Sizes the still empty list for zero lines. Just the list's part of the result is used; the
    // rest waits for the first call of dispose.
    const disposition_legende d = dispose_legende(0, hauteur_ecran(), width());
    ListBox_legende->resize(d.largeur_liste, d.hauteur_liste);

    // Starting a running timer begins its delay again, so a drag sending a move every 10 ms leads
    // to one placing, 150 ms after the last move.
    replacement_ = new QTimer(this);
    replacement_->setSingleShot(true);
    replacement_->setInterval(150);
    // Places first, then raises. std::exchange stands first in the condition so that a_relever_ is
    // cleared even when the legend is hidden or a modal window prevents the raise; an old request
    // cannot act later.
    connect(replacement_, &QTimer::timeout, this, [this] {
        place_hors_des_boutons();
        // Never over a modal window, which keeps above every other.
        if (std::exchange(a_relever_, false) && isVisible() && !QApplication::activeModalWidget())
            raise();
    });
    // Installed on the application, so eventFilter sees the events of other windows too. Qt
    // removes the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

Tfenetre_legende::~Tfenetre_legende()
{
    // The global is cleared only if it still points here, so destroying an old legend does not
    // lose a newer one.
    if (fenetre_legende == this)
        fenetre_legende = nullptr;
}

// Takes the whole screen height, where place_hors_des_boutons works with the available area, which
// may be smaller. Without a screen, 1024 stands in so the layout still has a limit.
int Tfenetre_legende::hauteur_ecran() const
{
    const QScreen *ecran = screen();
    return ecran ? ecran->geometry().height() : 1024;
}

// Keeps the right-hand parts at the edge. At a width of 230 the close button starts at 211 and
// ends one pixel short of the edge, and the year label, 40 wide, starts at 186.
void Tfenetre_legende::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    Panel_titre->setGeometry(0, 0, width(), hauteur_titre_legende);
    BitBtn_fermer->setGeometry(width() - 19, 1, 18, 18);
    Label_annee->move(width() - Label_annee->width() - 4, Label_annee->y());
}

// Takes a snapshot of everything the legend's text depends on. The queries window and the dialogs
// are optional: where one is null, its fields keep their defaults.
entree_legende Tfenetre_legende::entree_courante() const
{
    entree_legende e;
    e.type_requete = u_cotyva::type_requete;
    e.annee = u_cotyva::annee_courante;
    e.caracteristique = u_cotyva::caracteristique_requete;
    // The index can be -1, since bouton_simplesClick stores the current row of a list that may
    // have none. The name then stays empty instead of reading outside the table.
    if (e.caracteristique >= 0 && e.caracteristique < u_cotyva::nombre_caracteristiques)
        e.nom_caracteristique = u_cotyva::noms_caracteristiques[std::size_t(e.caracteristique)];
    e.communes = u_cotyva::table_communes;
    e.nombre_communes = u_cotyva::nombre_communes;
    e.tache = u_cotyva::tache_estimation;
    e.libelles = u_cotyva::libelles_caracteristiques;
    e.totaux_taches = u_cotyva::totaux_taches;
    e.selection_voies = u_cotyva::selection_voies_active;
    e.totaux = u_cotyva::totaux_requete;
    e.total_general = u_cotyva::total_general;
    if (const Tfenetre_requetes *r = fenetre_requetes) {
        e.unite = r->unite_requete;
        e.texte_classe_unique = r->texte_classe_unique;
        e.reseau_feuille = r->reseau_requete;
        // The street name is kept as encoded bytes, so it has to be decoded before it can be
        // shown.
        e.voie_feuille = texte_windows::decode(r->nom_voie_requete);
        e.commune_feuille = u_cotyva::commune_requete;
    }
    // The filter texts come from the dialog that ran the view, so the branches below call this for
    // the matching view type alone. With a selection of streets active, the fixed text replaces
    // the street list's entry.
    const auto filtres = [&](const t_dialogue_criteres &d) {
        e.filtres = {d.liste_reseaux->currentText(), d.LisTE_communes->currentText(),
                     u_cotyva::selection_voies_active ? QStringLiteral("Tri.") : d.LISTE_voies->currentText()};
    };
    // The class names are read whatever the view, but this dialog's filters count only for the two
    // views it starts.
    if (const Tdialogue_requetes_simples *s = dialogue_requetes_simples) {
        for (int i = 0; i < s->liste_classes_caracteristiques->count(); ++i)
            e.classes << s->liste_classes_caracteristiques->item(i)->text();
        if (e.type_requete == type_vue::toutes_classes || e.type_requete == type_vue::une_classe)
            filtres(*s);
    }
    if (const Tdialogue_requetes_multiples *m = dialogue_requetes_multiples;
        m && e.type_requete == type_vue::criteres_multiples) {
        // One entry per line of the summary; an empty summary still gives one empty entry.
        e.resume_multiple = m->Memo_resume->toPlainText().split(u'\n');
        filtres(*m);
    }
    if (const Tdialogue_requetes_estimations *est = dialogue_requetes_estimations;
        est && e.type_requete == type_vue::estimation) {
        filtres(*est);
        e.tables = est->tables_prix_estimation;
    }
    return e;
}

// The leading :: picks the free function that computes the contents; this method has the same name
// and would hide it.
void Tfenetre_legende::complete_legende()
{
    const contenu_legende c = ::complete_legende(entree_courante());
    // An estimate's grand total is worked out along with the legend, so it is written back to the
    // shared state here. Other views leave that value untouched.
    if (u_cotyva::type_requete == type_vue::estimation)
        u_cotyva::total_general = c.total_general;
    applique(c);
}

// The order matters: the lines must be in the list and the width set before dispose measures them,
// and placing needs the height that dispose gives.
void Tfenetre_legende::applique(const contenu_legende &c)
{
    ListBox_legende->clear();
    Label_annee->setText(c.annee);
    // An absent text leaves the label as it was, while an empty one clears it.
    const auto pose = [](QLabel *label, const std::optional<QString> &texte) {
        if (texte)
            label->setText(*texte);
    };
    pose(Panel_titre, c.titre);
    pose(Label_classe_unique, c.classe_unique);
    pose(label_reseau, c.reseau);
    pose(LABEL_maitre_ouvrage, c.maitre_ouvrage);
    pose(Label_voie, c.voie);
    ListBox_legende->addItems(c.lignes);
    label_totaux->setText(c.totaux);
    // Comes before dispose, which lays out for the current width. elargit can widen the window but
    // not narrow it, so a smaller width has to come from here.
    if (c.largeur)
        resize(*c.largeur, height());
    dispose(hauteur_ecran());
    place_hors_des_boutons();
    // clear() dropped the old items with their colours, so the new ones must be coloured.
    recolore();
    update();
}

// The enabled state of the list doubles as the mark that it scrolls: elargit reads it to leave
// room for the scroll bar, so it must be set before that call.
void Tfenetre_legende::dispose(int hauteur_max)
{
    const disposition_legende d = dispose_legende(ListBox_legende->count(), hauteur_max, width());
    ListBox_legende->setEnabled(d.defilement);
    ListBox_legende->setVerticalScrollBarPolicy(d.defilement ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    ListBox_legende->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox_legende->resize(d.largeur_liste, d.hauteur_liste);
    label_totaux->setGeometry(label_totaux->x(), d.haut_totaux, d.largeur_totaux, label_totaux->height());
    resize(width(), d.hauteur_fenetre);
    elargit();
}

// Worked out from the shared state at each call and not stored, so it follows a palette change at
// once.
QColor Tfenetre_legende::couleur_item(int i) const
{
    return couleur_ligne_legende(u_cotyva::couleurs_epaisseurs, u_cotyva::palette_couleurs, u_cotyva::type_requete,
                                 u_cotyva::caracteristique_requete, u_cotyva::tache_estimation, i);
}

// Sets the pen and draws nothing; the caller writes the text after it.
void Tfenetre_legende::ecrit_item_liste(QPainter &canevas, int i) const
{
    canevas.setPen(couleur_item(i));
}

// Items keep the colour they were given, so this must run again after the lines or the colours
// change.
void Tfenetre_legende::recolore()
{
    for (int i = 0; i < ListBox_legende->count(); ++i) {
        QListWidgetItem *item = ListBox_legende->item(i);
        item->setForeground(couleur_item(i));
        item->setSizeHint(QSize(0, hauteur_ligne_legende));
    }
}

void Tfenetre_legende::ecrit_ligne(int i, const QString &texte)
{
    // item() gives null for an index outside the list; the text is then dropped and the layout
    // steps still run.
    if (QListWidgetItem *item = ListBox_legende->item(i))
        item->setText(texte);
    elargit();
    // A longer text may have widened the window over another window's button.
    place_hors_des_boutons();
}

void Tfenetre_legende::elargit()
{
    // A line longer than the view's width widens the window rather than being cut.
    int texte = 0;
    const QFontMetrics mesure(ListBox_legende->font());
    for (int i = 0; i < ListBox_legende->count(); ++i)
        texte = std::max(texte, mesure.horizontalAdvance(ListBox_legende->item(i)->text()));
    // A list that scrolls loses the bar's width to it, so that much is added.
    const int barre = ListBox_legende->isEnabled() ? ListBox_legende->verticalScrollBar()->sizeHint().width() : 0;
    // For a longest line of 240 pixels and no scroll bar: 240 + 12 + 0 + 15 = 267. A window 230
    // wide grows to 267, its list to 252 and the totals to 248.
    const int largeur = texte + marge_texte_legende + barre + ecart_liste_legende;
    if (largeur <= width())
        return;
    resize(largeur, height());
    ListBox_legende->resize(largeur - ecart_liste_legende, ListBox_legende->height());
    label_totaux->resize(ListBox_legende->width() - 4, label_totaux->height());
}

void Tfenetre_legende::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    place_hors_des_boutons();
    // Again once the window is mapped and the others have settled round it.
    replacement_->start();
}

// The move made by place_hors_des_boutons arrives here as well and starts the timer again; the
// chain ends with a run that moves nothing.
void Tfenetre_legende::moveEvent(QMoveEvent *evenement)
{
    QWidget::moveEvent(evenement);
    if (isVisible())
        replacement_->start();
}

void Tfenetre_legende::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // Raised by a click, it now lies over the windows opened after it.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow())
        replacement_->start();
}

// Watches without intercepting: the event goes on to the object it was sent to. The event type is
// tested first because this runs for a great many events.
bool Tfenetre_legende::eventFilter(QObject *objet, QEvent *evenement)
{
    // Another window of the program shown, moved or resized may now lie under the legend; one
    // shown or brought up (the zoom map) would lie over it and hide its buttons.
    const QEvent::Type type = evenement->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)
        && objet != this && isVisible())
        if (const auto *fenetre = qobject_cast<const QWidget *>(objet); fenetre && fenetre->isWindow()) {
            // Popups, tooltips and modal windows ask for no raise, since the legend must not cover
            // them. A plain move or resize asks for none either, but still restarts the timer.
            if ((type == QEvent::Show || type == QEvent::WindowActivate) && !fenetre->isModal()
                && fenetre->windowType() != Qt::Popup && fenetre->windowType() != Qt::ToolTip)
                a_relever_ = true;
            replacement_->start();
        }
    return QWidget::eventFilter(objet, evenement);
}

// Collects rectangles in screen coordinates, which may overlap.
std::vector<QRect> Tfenetre_legende::a_laisser_visible() const
{
    std::vector<QRect> zones;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        // A modal window stacks over the legend, never under it.
        if (w == this || !w->isVisible() || w->isModal() || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip)
            continue;
        const QRect cadre = cadre_de(*w);
        // The web map's tool window keeps the top right of the screen, where the legend first
        // shows: a legend as high as the screen would hide it whole.
        if (w != fenetre_super_zoom && w->windowType() == Qt::Tool && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            zones.push_back(cadre);
            continue;
        }
        // On the zoom map it lies on the image, never on the tool strip.
        if (w == fenetre_super_zoom)
            zones.emplace_back(fenetre_super_zoom->barre_outils->mapToGlobal(QPoint(0, 0)),
                               fenetre_super_zoom->barre_outils->size());
        // Height of the title bar, from the top of the frame to the top of the contents: a frame
        // at 100 with contents at 130 gives 30. It is 0 for a window without a frame, which then
        // adds no strips.
        if (const int titre = w->geometry().top() - cadre.top(); titre > 0) {
            zones.emplace_back(cadre.left(), cadre.top(), bout_barre_titre, titre);
            // right() is the last pixel inside the frame, hence the + 1: a frame from 0 to 999 has
            // its right strip from 920 to 999.
            zones.emplace_back(cadre.right() + 1 - bout_barre_titre, cadre.top(), bout_barre_titre, titre);
        }
        // The search goes through all descendants, including those of windows owned by w, so
        // buttons that belong to another window are passed over.
        for (const QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->window() != w)
                continue;
            // What shows of it inside its parents.
            QRect vu(b->mapToGlobal(QPoint(0, 0)), b->size());
            for (const QWidget *parent = b->parentWidget(); parent; parent = parent->parentWidget())
                vu &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
            // A button scrolled out of view leaves an empty rectangle and reserves no space.
            if (!vu.isEmpty())
                zones.push_back(vu);
        }
    }
    return zones;
}

void Tfenetre_legende::place_hors_des_boutons()
{
    const QScreen *ecran = screen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    const std::vector<QRect> zones = a_laisser_visible();
    // Twice: a legend shortened shows its scroll bar, which may widen it.
    for (int tour = 0; tour < 2; ++tour) {
        // Starts from the height the lines call for, not the present one, so that a legend
        // shortened earlier grows back when there is room.
        const QRect ici(pos(), QSize(width(), dispose_legende(ListBox_legende->count(), zone.height(), width()).hauteur_fenetre));
        // Where place_legende finds no place, the window is at least brought back inside the
        // available area.
        const QRect place = place_legende(ici, zone, zones, hauteur_min_legende).value_or(rentre_dans(ici, zone));
        if (place.height() != height())
            dispose(place.height());
        // Moving only on a real change avoids a move event that would start the timer again for
        // nothing.
        if (place.topLeft() != pos())
            move(place.topLeft());
    }
}

// Returns the texts as now shown, including those replaced through ecrit_ligne.
QStringList Tfenetre_legende::lignes() const
{
    QStringList l;
    for (int i = 0; i < ListBox_legende->count(); ++i)
        l << ListBox_legende->item(i)->text();
    return l;
}

// Opens the colours dialog for the current view and, if it is accepted, brings the totals, the map
// and the list up to date with the new settings.
void Tfenetre_legende::BitBtn_couleur_epaisseurClick()
{
    const std::int32_t type = u_cotyva::type_requete;
    // An estimate of all tasks at once opens no dialog.
    if (type == type_vue::estimation && u_cotyva::tache_estimation == taches::toutes)
        return;
    // Empty for a view that has no row of colours to edit.
    const std::optional<int> ligne =
        ligne_couleurs_editee(type, u_cotyva::caracteristique_requete, u_cotyva::tache_estimation);
    if (!ligne)
        return;
    QStringList classes_simples;
    if (const Tdialogue_requetes_simples *s = dialogue_requetes_simples)
        for (int i = 0; i < s->liste_classes_caracteristiques->count(); ++i)
            classes_simples << s->liste_classes_caracteristiques->item(i)->text();
    const QString classe_unique = fenetre_requetes ? fenetre_requetes->texte_classe_unique : QString();
    const QStringList classes = classes_dialogue_couleurs(type, classes_simples, classe_unique, lignes(),
                                                          u_cotyva::libelles_caracteristiques[0]);
    Tdialogue_couleurs_epaisseurs dialogue(this, *ligne, classes);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    Tfenetre_requetes *requetes = fenetre_requetes;
    // The range test relies on the numeric order of the type_vue constants: a new view placed
    // between these two would be read again here too.
    if (type >= type_vue::toutes_classes && type <= type_vue::feuille_route && requetes) {
        // The file is read before the legend and the graph are filled, because both show its
        // totals. If reading fails they keep their contents, and the user has already been told.
        if (requetes->lit_fichier_pour_requetes()) {
            complete_legende();
            if (dialogue_graphique)
                dialogue_graphique->complete_Graphique();
        }
    } else if ((type == type_vue::budget_six_ans || type == type_vue::budget_un_an) && relance_proposition) {
        relance_proposition(type == type_vue::budget_six_ans);
    }
    if (requetes)
        requetes->dessine_requetes();
    // Needed for the paths that did not go through complete_legende, such as the budget views.
    recolore();
}

void Tfenetre_legende::BitBtn_fermerClick()
{
    // Unchecking from code sends no clicked signal, so bouton_legendeClick does not run in turn.
    if (fenetre_requetes)
        fenetre_requetes->bouton_legende->setChecked(false);
    hide();
}
