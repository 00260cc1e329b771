/*
 * Shows the open sheet as one wide picture in a scroll box, with the legend at its left, a header
 * that stays at the top, and thin panels that mark the current rows. DESSINE_FEUILLE() leaves in
 * trace_ the origin and scale with which the cursor and the clicks convert between PK and pixels,
 * so it must run before they can be right. The current row is u_cotyva::section_courante, counted
 * from 1: arrow keys and clicks change it, then montre_section_courante() calls the
 * lit_section_saisie hook and moves the cursor. In the origin and end mode both are ignored and
 * the cursor spans the range given by origine_fin. A load, done or failed, ends in
 * apres_chargement(), which resets what belonged to the previous sheet.
 */
#include "F_feuill.h"

#include "base/fichiers_sections.h"
#include "core/chargement_base.h"
#include "core/fenetre_longue_vie.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/barre_boutons.h"
#include "platform/batterie.h"
#include "platform/boites.h"
#include "platform/cadre_fenetre.h"
#include "platform/curseurs.h"
#include "platform/horloge.h"
#include "platform/imprimantes.h"
#include "platform/ecran_programme.h"
#include "sheets/D_feuill.h"
#include "sheets/operations_feuille.h"
#include "sheets/traduction_codes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <algorithm>
#include <span>

using namespace dessin_feuille;

namespace {

constexpr int largeur_fenetre = 380;
constexpr int haut_fenetre = 53;
// The scroll box starts right of the legend and its line.
constexpr int gauche_schema = largeur_legende + 1;
// What is left of the 380 pixels right of the legend and its line, vertical scroll bar included.
constexpr int largeur_schema = largeur_fenetre - gauche_schema;
// Cursor panels and the current row's span in the header.
constexpr int largeur_curseur = 2;
constexpr int hauteur_panel_section = 6;
// Width of a scroll bar of the scroll box.
constexpr int epaisseur_barre = 17;

// The widget that takes the arrow keys for the window.
class grille_touches : public QWidget
{
public:
    explicit grille_touches(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::function<void(int)> touche;

protected:
    void keyPressEvent(QKeyEvent *evenement) override
    {
        // Left and right are consumed once a handler is set; any other key goes to the base class,
        // which lets it pass on to the parent.
        if (touche && (evenement->key() == Qt::Key_Left || evenement->key() == Qt::Key_Right)) {
            touche(evenement->key());
            return;
        }
        QWidget::keyPressEvent(evenement);
    }
};

QFrame *panneau(const char *nom, QWidget *parent, const QString &style)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(nom));
    p->setAutoFillBackground(true);
    // The style is tied to the object's name, so it applies to this frame and is not inherited by
    // its children, as the toolbar inside panel_gauche would otherwise do.
    p->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QString::fromLatin1(nom), style));
    return p;
}

// A view of the rows in use, empty when no sheet is loaded. The count is held between 0 and the
// table's size: 12 announced for a table of 10 gives 10, and -1 gives none. It points into the
// table itself, so it must not be kept across a load.
std::span<enreg_section> rangs_ouverts()
{
    if (!u_cotyva::feuille_chargee || u_cotyva::tableau_sections.empty())
        return {};
    const auto n = std::clamp<std::size_t>(std::size_t(std::max(u_cotyva::nombre_sections, 0)), 0,
                                           u_cotyva::tableau_sections.size());
    return std::span<enreg_section>(u_cotyva::tableau_sections.data(), n);
}

std::span<const enreg_commentaire> commentaires_ouverts(std::size_t n)
{
    // Asks for as many comments as there are rows, but never reads past the end of the comment
    // table.
    return std::span<const enreg_commentaire>(u_cotyva::tableau_commentaires.data(),
                                              std::min(n, u_cotyva::tableau_commentaires.size()));
}

} // namespace

QString message_batterie(int pourcentage)
{
    return QStringLiteral("Vous êtes sur batterie, il reste ") + QString::number(pourcentage) + QStringLiteral(" %");
}

un_scrollbox_schema::un_scrollbox_schema(QWidget *parent) : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
}

bool un_scrollbox_schema::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseButtonPress) {
        const auto *souris = static_cast<QMouseEvent *>(evenement);
        if (souris->button() == Qt::LeftButton && clic_gauche) {
            // The press reaches the viewport itself (the picture inside lets it through), so
            // map from the receiver up to the viewport, never the other way.
            auto *recepteur = qobject_cast<QWidget *>(objet);
            // mapTo() needs the viewport to be the receiver or one of its parents; events from
            // elsewhere go to the base class.
            if (!recepteur || (recepteur != viewport() && !viewport()->isAncestorOf(recepteur)))
                return QScrollArea::eventFilter(objet, evenement);
            const QPoint dans_vue = recepteur->mapTo(viewport(), souris->position().toPoint());
            // The x passed on is that of the visible part; clic_schema() adds the scroll position
            // itself.
            clic_gauche(dans_vue.x());
            return true;
        }
    }
    return QScrollArea::eventFilter(objet, evenement);
}

Tfenetre_Feuille::Tfenetre_Feuille(QWidget *proprietaire)
    // A tool window of its owner: kept over it by any window manager, with a title and only
    // the close button (which does nothing while the program runs): nothing could minimise or
    // maximise it out of reach.
    : QWidget(proprietaire, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dessin_(largeur_dessin, hauteur_dessin, QImage::Format_RGB32),
      legende_(largeur_legende, hauteur_dessin, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("fenetre_Feuille"));
    setWindowTitle(QStringLiteral("Feuille"));
    // Kept as a replaceable function; alerte_batterie() does nothing if it is emptied.
    charge_batterie = [] { return charge_sur_batterie(); };
    // The controls come first: remplit_listes_bandes() and efface_feuille() below use them without
    // a test.
    cree_composants();

    installe_dialogue_feuilles(this);
    u_cotyva::nom_feuille.clear();
    // Held open while the window exists; a file that cannot be opened shows at its first use.
    const QString annee = dossier_annee_courante();
    (void)u_cotyva::fichier_sections.ouvre(annee, nom_fichier_sections, mode_fichier::lecture_ecriture);
    (void)u_cotyva::fichier_commentaires.ouvre(annee, nom_fichier_commentaires, mode_fichier::lecture_ecriture);
    remplit_listes_bandes();
    efface_feuille();
}

Tfenetre_Feuille::~Tfenetre_Feuille()
{
    ferme_fenetre_feuille();
    delete dialogue_feuilles;
    // Cleared only if it still points to this window, so that destroying it does not unset another
    // one.
    if (fenetre_Feuille == this)
        fenetre_Feuille = nullptr;
}

void Tfenetre_Feuille::cree_composants()
{
    panel_gauche = panneau("panel_gauche", this, QStringLiteral("background: white;"));
    Image_gauche = new QLabel(panel_gauche);
    Image_gauche->setObjectName(QStringLiteral("Image_gauche"));
    // The picture has the drawing's full height and is slid up by the vertical scroll bar, while
    // panel_gauche shows only the part that fits.
    Image_gauche->setGeometry(0, 0, largeur_legende, hauteur_dessin);

    // The toolbar and the totals sit in the legend's empty top, above the first band.
    barre_outils = panneau("barre_outils", panel_gauche, QStringLiteral("background: rgb(192, 192, 192);"));
    // A child of panel_gauche, not of the picture, and created after it: the toolbar stays in
    // place and on top while the legend slides beneath.
    barre_outils->setGeometry(0, 0, largeur_legende, 28);
    const auto bouton = [this](const char *nom, const QIcon &icone, const QString &bulle) {
        auto *b = new QPushButton(barre_outils);
        b->setObjectName(QString::fromLatin1(nom));
        b->setIcon(icone);
        b->setIconSize(QSize(20, 20));
        b->setToolTip(bulle);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    bouton_nouvelle = bouton("bouton_nouvelle", style()->standardIcon(QStyle::SP_FileIcon), bulle_nouvelle);
    bouton_ouvrir = bouton("bouton_ouvrir", style()->standardIcon(QStyle::SP_DialogOpenButton), bulle_ouvrir);
    bouton_apercu = bouton("bouton_apercu", icone_pictogramme(pictogramme::apercu), bulle_apercu_feuille);
    place_boutons({bouton_nouvelle, bouton_ouvrir, bouton_apercu}, QPoint(1, 1), QPoint(27, 0), QSize(26, 26));
    connect(bouton_nouvelle, &QPushButton::clicked, this, [this] { (void)bouton_nouvelleClick(); });
    connect(bouton_ouvrir, &QPushButton::clicked, this, [this] { (void)bouton_ouvrirClick(); });
    connect(bouton_apercu, &QPushButton::clicked, this, &Tfenetre_Feuille::bouton_apercuClick);
    Label_metre = new QLabel(panel_gauche);
    Label_metre->setObjectName(QStringLiteral("Label_metre"));
    Label_metre->setGeometry(2, 30, largeur_legende - 2, 18);
    QFont gras(QStringLiteral("Arial"));
    gras.setPixelSize(11);
    gras.setBold(true);
    Label_metre->setFont(gras);

    StringGrid_scroll = new grille_touches(this);
    StringGrid_scroll->setObjectName(QStringLiteral("StringGrid_scroll"));
    // A hidden widget cannot take the keyboard focus, so this one is left visible, one pixel in
    // size and behind the others.
    StringGrid_scroll->setGeometry(0, 0, 1, 1);
    StringGrid_scroll->lower();
    static_cast<grille_touches *>(StringGrid_scroll)->touche = [this](int t) { StringGrid_scrollKeyDown(t); };

    scrollbox = new un_scrollbox_schema(this);
    scrollbox->setObjectName(QStringLiteral("scrollbox"));
    scrollbox->setFrameShape(QFrame::NoFrame);
    scrollbox->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    scrollbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent because setWidget() below takes ownership of it. Its fixed size
    // gives the scroll bars their range.
    Image_dessin = new QLabel;
    Image_dessin->setObjectName(QStringLiteral("Image_dessin"));
    Image_dessin->setFixedSize(largeur_dessin, hauteur_dessin);
    scrollbox->setWidget(Image_dessin);
    scrollbox->clic_gauche = [this](int x) { clic_schema(x); };
    connect(scrollbox->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &Tfenetre_Feuille::defilement_horizontal);
    // The legend follows the drawing up and down; the cursor panels stay at the top.
    connect(scrollbox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { Image_gauche->move(0, -v); });

    // The cursor panels and the lists are children of the viewport, not of the drawing, so
    // scrolling does not carry them along; defilement_horizontal() places them again.
    Panel_limite_gauche = panneau("Panel_limite_gauche", scrollbox->viewport(), QStringLiteral("background: red;"));
    Panel_limite_droite = panneau("Panel_limite_droite", scrollbox->viewport(), QStringLiteral("background: red;"));
    const auto combo = [this](const char *nom) {
        auto *c = new QComboBox(scrollbox->viewport());
        c->setObjectName(QString::fromLatin1(nom));
        c->setGeometry(0, 0, 120, 22);
        c->hide();
        return c;
    };
    liste_annees = combo("liste_annees");
    LISTE_ENTREPRISES = combo("LISTE_ENTREPRISES");
    liste_structures = combo("liste_structures");

    // The PK header over the top of the scroll box: it stays when the drawing scrolls down.
    Panel_entete = panneau("Panel_entete", this, QStringLiteral("background: white;"));
    Image_entete = new QLabel(Panel_entete);
    Image_entete->setObjectName(QStringLiteral("Image_entete"));
    // As wide as the drawing; the header cuts it off and defilement_horizontal() slides it by the
    // same amount as the drawing.
    Image_entete->setGeometry(0, 0, largeur_dessin, hauteur_entete);
    Panel_section = panneau("Panel_section", Panel_entete, QStringLiteral("background: rgb(0, 0, 255);"));
}

void Tfenetre_Feuille::remplit_listes_bandes()
{
    // The entry tablet's lists: years of the surface and ditches, firms in table order.
    liste_annees->addItems(annees_tablette(horloge::aujourd_hui().year()));
    // Bounded by the count of firms and by nombre_max_entreprises, whichever is smaller.
    for (int e = 0; e < std::min<int>(u_cotyva::nombre_entreprises, nombre_max_entreprises); ++e)
        LISTE_ENTREPRISES->addItem(u_cotyva::table_entreprises[std::size_t(e)].nom);
    liste_structures->addItem(QStringLiteral(" "));
    for (int v = 0; v < 8; ++v) {
        const QString &libelle = u_cotyva::libelles_caracteristiques[4][std::size_t(v)];
        // An empty label still takes an item, so that the places match: after the blank first
        // item, label v is always item v + 1, label 2 being item 3.
        liste_structures->addItem(libelle.isEmpty() ? QStringLiteral(" ") : libelle);
    }
}

void Tfenetre_Feuille::place_fenetre()
{
    // The frame at top 53 against the screen's right edge, 51 pixels shorter than the screen
    // but never past the bottom of its available area, where the bottom scroll bar would be
    // lost; the client area keeps the width its fixed layout is drawn for.
    const QRect ecran = geometrie_ecran_programme();
    const QMargins marges = marges_cadre(*this);
    // The frame's margins are added so that 380 pixels remain inside it.
    const int largeur = largeur_fenetre + marges.left() + marges.right();
    const int haut = ecran.top() + haut_fenetre;
    // QRect::bottom() is the last row inside, hence the + 1. On a screen 1080 high starting at 0,
    // the first bound is 1029; if its available area ends at 1040, the second is 1040 - 53 = 987
    // and is the one kept.
    const int hauteur = std::min(ecran.height() - 51, zone_ecran_programme().bottom() + 1 - haut);
    place_cadre(*this, QRect(ecran.right() + 1 - largeur, haut, largeur, hauteur), [this] { place_fenetre(); });
    dispose();
}

void Tfenetre_Feuille::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    // Nothing is laid out before the first show, when showEvent() places the window.
    if (montree_)
        dispose();
}

void Tfenetre_Feuille::dispose()
{
    const int hauteur = height();
    // Shorter by the height of the horizontal scroll bar, so that the legend ends where the
    // visible drawing does and the two scroll in step.
    panel_gauche->setGeometry(0, 0, largeur_legende + 1, hauteur - epaisseur_barre);
    scrollbox->setGeometry(gauche_schema, 0, largeur_schema, hauteur);
    // Narrower by the vertical scroll bar, which would otherwise be covered at its top. The header
    // overlaps the scroll box, hence raise() on the next line.
    Panel_entete->setGeometry(gauche_schema, 0, largeur_schema - epaisseur_barre, hauteur_entete);
    Panel_entete->raise();
    for (QFrame *curseur : {Panel_limite_gauche, Panel_limite_droite})
        curseur->resize(largeur_curseur, hauteur - 25);
}

void Tfenetre_Feuille::showEvent(QShowEvent *evenement)
{
    // Placing the window and drawing the legend are done at the first show only. The flag is set
    // before place_fenetre() so that the resize it causes is already laid out.
    if (!montree_) {
        montree_ = true;
        place_fenetre();
        DESSINE_MARGE_GAUCHE_FEUILLE();
    }
    QWidget::showEvent(evenement);
}

void Tfenetre_Feuille::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // A window manager may still offer to minimise or maximise the window: it comes back at
    // once to its place over the entry window, where nothing else would bring it back.
    if (evenement->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        QTimer::singleShot(0, this, [this] {
            // Run from a zero timer, once the present state change has been handled. With the
            // window as the timer's context, nothing runs if it is destroyed in between.
            setWindowState(Qt::WindowNoState);
            place_fenetre();
        });
}

void Tfenetre_Feuille::closeEvent(QCloseEvent *evenement)
{
    garde_fermeture(*this, *evenement);
}

void Tfenetre_Feuille::DESSINE_MARGE_GAUCHE_FEUILLE()
{
    const sablier_programme sablier;
    dessine_legende(legende_);
    Image_gauche->setPixmap(QPixmap::fromImage(legende_));
}

// Redraws the sheet but does not move the cursor panels: after a change of origin or scale the
// caller must also run DESSINE_CURSEUR(). Without rows the window is emptied instead.
void Tfenetre_Feuille::DESSINE_FEUILLE()
{
    const sablier_programme sablier;
    const std::span<enreg_section> rangs = rangs_ouverts();
    if (rangs.empty()) {
        efface_feuille();
        return;
    }
    trace_ = dessine_feuille(dessin_, rangs, commentaires_ouverts(rangs.size()));
    Image_dessin->setPixmap(QPixmap::fromImage(dessin_));
    // The header is a copy of the drawing's own top, so its marks line up with the columns below.
    Image_entete->setPixmap(QPixmap::fromImage(dessin_.copy(0, 0, largeur_dessin, hauteur_entete)));
    Label_metre->setText(texte_totaux(trace_.totaux));
}

void Tfenetre_Feuille::efface_feuille()
{
    // The old origin and scale go with the drawing they described.
    trace_ = {};
    dessin_.fill(Qt::white);
    Image_dessin->setPixmap(QPixmap::fromImage(dessin_));
    Image_entete->setPixmap(QPixmap::fromImage(dessin_.copy(0, 0, largeur_dessin, hauteur_entete)));
    Label_metre->clear();
    LISTE_ENTREPRISES->hide();
    liste_annees->hide();
    Panel_section->hide();
    Panel_limite_gauche->hide();
    Panel_limite_droite->hide();
}

void Tfenetre_Feuille::DESSINE_CURSEUR()
{
    const std::span<enreg_section> rangs = rangs_ouverts();
    if (rangs.empty())
        return;
    // Rows count from 1 and the span from 0, hence the - 1 at each access. The clamp keeps the
    // index valid if section_courante is outside the sheet.
    int premier = std::clamp(u_cotyva::section_courante, 1, int(rangs.size()));
    int dernier = premier;
    if (u_cotyva::mode_origine_fin && origine_fin) {
        const auto [o, e] = origine_fin();
        premier = std::clamp(o, 1, int(rangs.size()));
        // The lower bound is the origin, so an end placed before it gives a single row: origin 7
        // and end 4 mark row 7 alone.
        dernier = std::clamp(e, premier, int(rangs.size()));
    }
    const int decalage = scrollbox->horizontalScrollBar()->value();
    const int xg = x_du_pk(rangs[std::size_t(premier - 1)].pk_debut, trace_.pk_origine, trace_.echelle);
    const int xd = x_du_pk(rangs[std::size_t(dernier - 1)].pk_fin, trace_.pk_origine, trace_.echelle);
    // Positions in the drawing become positions in the view by taking off the scroll: a row from
    // 500 to 620 with the bar at 300 has its limits at 200 and 320, and a header span of 120.
    Panel_limite_gauche->move(xg - decalage, 0);
    Panel_limite_droite->move(xd - decalage, 0);
    // At least one pixel wide, as both ends of a very short row can fall on the same column.
    Panel_section->setGeometry(xg - decalage, hauteur_entete - hauteur_panel_section, std::max(xd - xg, 1),
                               hauteur_panel_section);
    for (QFrame *p : {Panel_limite_gauche, Panel_limite_droite, Panel_section})
        p->show();
}

// Run by the scroll bar, and called directly after a load because setValue() emits nothing when
// the value does not change.
void Tfenetre_Feuille::defilement_horizontal(int valeur)
{
    Image_entete->move(-valeur, 0);
    for (QComboBox *c : {liste_annees, LISTE_ENTREPRISES, liste_structures})
        c->move(0, c->y());
    DESSINE_CURSEUR();
}

// With fait_defiler the sheet must have at least one row, since the row is then read without
// testing for an empty sheet. trace_ must be that of the sheet on screen.
void Tfenetre_Feuille::montre_section_courante(bool fait_defiler)
{
    if (lit_section_saisie)
        lit_section_saisie();
    DESSINE_CURSEUR();
    if (fait_defiler) {
        // The current row's span comes into view.
        const std::span<enreg_section> rangs = rangs_ouverts();
        const enreg_section &s = rangs[std::size_t(std::clamp(u_cotyva::section_courante, 1, int(rangs.size())) - 1)];
        const int xg = x_du_pk(s.pk_debut, trace_.pk_origine, trace_.echelle);
        const int xd = x_du_pk(s.pk_fin, trace_.pk_origine, trace_.echelle);
        QScrollBar *barre = scrollbox->horizontalScrollBar();
        const int vue = scrollbox->viewport()->width();
        // The right end is brought in first and the left one after, so the start wins when a row
        // is wider than the view: for a row from 100 to 600 in a view of 300, the bar goes to 310,
        // then to 90.
        if (xd + 10 > barre->value() + vue)
            barre->setValue(xd + 10 - vue);
        if (xg - 10 < barre->value())
            barre->setValue(xg - 10);
    }
    // The focus returns to the widget that catches the arrows, so they keep working after a click
    // elsewhere.
    StringGrid_scroll->setFocus();
}

void Tfenetre_Feuille::StringGrid_scrollKeyDown(int touche)
{
    if (!u_cotyva::feuille_chargee || u_cotyva::mode_origine_fin)
        return;
    // At either end of the sheet the key falls through to the return, and nothing is read or
    // redrawn.
    if (touche == Qt::Key_Left && u_cotyva::section_courante > 1)
        --u_cotyva::section_courante;
    else if (touche == Qt::Key_Right && u_cotyva::section_courante < u_cotyva::nombre_sections)
        ++u_cotyva::section_courante;
    else
        return;
    montre_section_courante(true);
}

void Tfenetre_Feuille::clic_schema(int x)
{
    if (!u_cotyva::feuille_chargee || u_cotyva::mode_origine_fin)
        return;
    const std::span<enreg_section> rangs = rangs_ouverts();
    if (rangs.empty())
        return;
    QScrollBar *barre = scrollbox->horizontalScrollBar();
    // Worked out before the bar moves below; afterwards the same x would stand for another column
    // of the drawing.
    const int colonne = barre->value() + x;
    // The bar moves in proportion: a click on the right end brings the sheet's end in view.
    const double rapport = double(barre->maximum()) / double(largeur_dessin);
    // For a drawing 3000 wide and a maximum of 2700, a click at column 1500 sets the bar to 1350
    // and one at 3000 sets it to 2700.
    barre->setValue(int(std::lround(colonne * rapport)));
    // The scale is PK per pixel: column 50 at scale 2 from origin 100 gives 200.
    const double pk = colonne * trace_.echelle + trace_.pk_origine;
    u_cotyva::section_courante = rang_du_pk(rangs, pk);
    // No further scrolling, as the bar has just been set. The cursor moved by that scroll still
    // showed the former row, and this call draws it at the new one.
    montre_section_courante(false);
}

void Tfenetre_Feuille::alerte_batterie()
{
    if (!charge_batterie)
        return;
    // No value from the function means no message.
    if (const auto charge = charge_batterie())
        boites::information(message_batterie(*charge));
}

bool Tfenetre_Feuille::bouton_nouvelleClick()
{
    return apres_chargement(NOUVELLE().faite(), true);
}

bool Tfenetre_Feuille::bouton_ouvrirClick()
{
    return apres_chargement(OUVRIR().faite(), false);
}

bool Tfenetre_Feuille::apres_chargement(bool chargee, bool nouvelle)
{
    // A load that is not done still changes the window: the drawing is emptied, the entry is reset
    // if that hook is set, and false tells the caller that no sheet is open.
    if (!chargee) {
        // The operation purged the tables: nothing of the previous sheet stays drawn.
        efface_feuille();
        if (remet_saisie_a_zero)
            remet_saisie_a_zero();
        return false;
    }
    // No position of the vehicle carries over from the previous sheet.
    u_cotyva::x_gps = 0;
    u_cotyva::y_gps = 0;
    // Set before the hooks below, so that they start from the first row and not from one of the
    // previous sheet.
    u_cotyva::section_courante = 1;
    if (feuille_prete)
        feuille_prete(nouvelle);
    // An opened sheet's first row is shown at once; a new one waits for its recording.
    if (!nouvelle && lit_section_saisie)
        lit_section_saisie();
    // Drawn after the hooks and before the scrolling, because the cursor placed by
    // defilement_horizontal() needs the new origin and scale.
    DESSINE_FEUILLE();
    // An opened sheet is shown from its start; a new one keeps the scroll position as it is.
    if (!nouvelle)
        scrollbox->horizontalScrollBar()->setValue(0);
    // Header and cursor where the drawing stands.
    defilement_horizontal(scrollbox->horizontalScrollBar()->value());
    // Left to the end, when the sheet is already drawn and the cursor in place.
    alerte_batterie();
    return true;
}

void Tfenetre_Feuille::bouton_apercuClick()
{
    // The printer is checked first: without one the preview is not opened, even if its hook is
    // set.
    if (!imprimantes::une_installee()) {
        boites::erreur(message_pas_d_imprimante_feuille);
        return;
    }
    if (montre_apercu)
        montre_apercu();
    else
        boites::information(message_apercu_absent);
}
