/*
 * Runs the zoom map window: a bitmap holding the drawn map, a transparent overlay, a list of
 * sheets and a toolbar along the right edge. The zoom, the centre and the bitmap size define the
 * view; vue() gathers them, selection_sections_visibles takes a centre and finds the sections in
 * view, and DESSINE_SECTIONS_VISIBLES draws them. Zooming, dragging, resizing and choosing a sheet
 * all pass through these two. Scale, limits, sections and sheets are shared state in u_cotyva, and
 * mode_zoom decides what a click on the map does. Highlights are painted straight on the bitmap,
 * so they must follow the drawing and are lost at the next one.
 */
#include "F_super.h"

#include "base/fichiers_sections.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/configuration_couches.h"
#include "core/d_couche.h"
#include "core/fenetre_longue_vie.h"
#include "core/fichiers_feuilles.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/cadre_fenetre.h"
#include "platform/barre_boutons.h"
#include "platform/boites.h"
#include "platform/curseurs.h"
#include "platform/nombres.h"
#include "platform/ecran_programme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QFrame>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

Tfenetre_super_zoom *fenetre_super_zoom = nullptr;

namespace {

// The sheet list's lines: black on yellow, black on red when selected, one pixel from the
// left edge.
class delegue_feuilles : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *peintre, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool choisie = option.state & QStyle::State_Selected;
        // The view uses one painter for all its lines, so the pen and font set here are undone
        // before returning.
        peintre->save();
        peintre->fillRect(option.rect, choisie ? QColor(Qt::red) : QColor(Qt::yellow));
        peintre->setPen(Qt::black);
        peintre->setFont(option.font);
        peintre->drawText(option.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        peintre->restore();
    }
};

} // namespace

// ---- the map and its overlay ---------------------------------------------------------------

t_image_zoom::t_image_zoom(QWidget *parent) : t_image_souris(parent)
{
    setObjectName(QStringLiteral("Image_zoom"));
}

t_calque_brouillon::t_calque_brouillon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Label_image_brouillon"));
    // The overlay covers the whole map; without this it would take the clicks and moves meant for
    // the map below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setEnabled(false);
}

void t_calque_brouillon::efface()
{
    canevas_.fill(Qt::transparent);
    update();
}

void t_calque_brouillon::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.drawImage(0, 0, canevas_);
}

void t_calque_brouillon::adapte(QSize taille)
{
    setGeometry(0, 0, taille.width(), taille.height());
    // The same size keeps what is drawn; another size starts from a new transparent image.
    if (canevas_.size() == taille)
        return;
    canevas_ = QImage(taille, QImage::Format_ARGB32_Premultiplied);
    canevas_.fill(Qt::transparent);
}

// ---- the window ----------------------------------------------------------------------------

Tfenetre_super_zoom::Tfenetre_super_zoom(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fenetre_super_zoom"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    cree_composants();

    resize(premiere_taille(ecran_programme()));
    // Remembered so that the first showing can tell whether anyone resized the window since.
    taille_de_depart_ = size();
    // Called by hand, because a hidden widget gets its resize event only when shown, and the
    // bitmap and its dimensions are needed before that.
    adapte_bitmap();

    // Commune, place and road names and symbols until an opening reads [Couches 2].
    u_cotyva::couches_plan_zoom = {false, false, false, true, true, true, true};
}

Tfenetre_super_zoom::~Tfenetre_super_zoom()
{
    // Compared first, so that destroying another instance does not clear the pointer to the
    // registered one.
    if (fenetre_super_zoom == this)
        fenetre_super_zoom = nullptr;
}

QToolButton *Tfenetre_super_zoom::cree_bouton(const QString &nom, const QIcon &image, const QString &bulle)
{
    // The toolbar is the parent, so it must exist before the first button is made.
    auto *bouton = new QToolButton(barre_outils);
    bouton->setObjectName(nom);
    bouton->setIcon(image);
    bouton->setIconSize(QSize(24, 24));
    bouton->setToolTip(bulle);
    bouton->setAutoRaise(true);
    return bouton;
}

void Tfenetre_super_zoom::cree_composants()
{
    Image_zoom = new t_image_zoom(this);
    Image_zoom->souris_enfoncee = [this](Qt::MouseButton b, QPoint p) { Image_zoomMouseDown(b, p); };
    Image_zoom->souris_deplacee = [this](QPoint p) { Image_zoomMouseMove(p); };
    Image_zoom->souris_relachee = [this](Qt::MouseButton b, QPoint p) { Image_zoomMouseUp(b, p); };
    // Leaving the map hides the bubble and sends an empty text, which clears the displayed
    // position.
    Image_zoom->souris_sortie = [this] {
        Label_info_bulle->hide();
        if (affiche_position_souris)
            affiche_position_souris({});
    };
    Image_zoom->setCursor(curseur_ecran(curseur_selection));

    // Siblings stack in the order they are created, so the overlay lies above the map, and the
    // sheet list and the bubble made next lie above the overlay.
    Label_image_brouillon = new t_calque_brouillon(this);

    ListBox_nom_feuille = new QListWidget(this);
    ListBox_nom_feuille->setObjectName(QStringLiteral("ListBox_nom_feuille"));
    ListBox_nom_feuille->setItemDelegate(new delegue_feuilles(ListBox_nom_feuille));
    ListBox_nom_feuille->setStyleSheet(QStringLiteral("QListWidget { background: yellow; }"));
    ListBox_nom_feuille->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox_nom_feuille->setUniformItemSizes(true);
    ListBox_nom_feuille->hide();
    connect(ListBox_nom_feuille, &QListWidget::itemClicked, this,
            [this] { ListBox_nom_feuilleClick(); });

    Label_info_bulle = new QLabel(this);
    Label_info_bulle->setObjectName(QStringLiteral("Label_info_bulle"));
    Label_info_bulle->setStyleSheet(QStringLiteral("QLabel { background: rgb(192, 220, 192); color: black; }"));
    // The bubble lies over the map; if it took the mouse, the map would see the pointer leave and
    // hide it again.
    Label_info_bulle->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_info_bulle->hide();

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setStyleSheet(QStringLiteral("QFrame#barre_outils { background: rgb(192, 192, 192); }"));

    bouton_curseur1 = cree_bouton(QStringLiteral("bouton_curseur1"), image_curseur_ecran(curseur_selection),
                                  bulle_curseur1);
    bouton_curseur2 = cree_bouton(QStringLiteral("bouton_curseur2"), image_curseur_ecran(curseur_deplacement),
                                  bulle_curseur2);
    bouton_zoom_plus = cree_bouton(QStringLiteral("bouton_zoom_plus"), icone_pictogramme(pictogramme::zoom_plus),
                                   bulle_zoom_plus);
    Bouton_zoom_moins = cree_bouton(QStringLiteral("Bouton_zoom_moins"),
                                    icone_pictogramme(pictogramme::zoom_moins), bulle_zoom_moins);
    bouton_cherche_nom_feuilles = cree_bouton(QStringLiteral("bouton_cherche_nom_feuilles"),
                                              icone_pictogramme(pictogramme::liste_feuilles), bulle_nom_feuilles);
    bouton_couches = cree_bouton(QStringLiteral("bouton_couches"), icone_pictogramme(pictogramme::couches),
                                 bulle_couches);
    bouton_quitter = cree_bouton(QStringLiteral("bouton_quitter"), icone_pictogramme(pictogramme::quitter),
                                 bulle_quitter);
    // These three behave as a group through releve_groupe_sauf, not through Qt's exclusive mode,
    // because the list button must also be able to come up when clicked again.
    for (QToolButton *b : {bouton_curseur1, bouton_curseur2, bouton_cherche_nom_feuilles})
        b->setCheckable(true);
    bouton_curseur1->setChecked(true);
    place_boutons({bouton_curseur1, bouton_curseur2, bouton_zoom_plus, Bouton_zoom_moins,
                   bouton_cherche_nom_feuilles, bouton_couches, bouton_quitter},
                  QPoint(2, 2), QPoint(0, largeur_barre_zoom), QSize(largeur_barre_zoom - 4, largeur_barre_zoom - 4));

    connect(bouton_curseur1, &QToolButton::clicked, this, [this] { bouton_curseurClick(curseur_selection); });
    connect(bouton_curseur2, &QToolButton::clicked, this, [this] { bouton_curseurClick(curseur_deplacement); });
    connect(bouton_zoom_plus, &QToolButton::clicked, this, [this] { ZoomClick(1); });
    connect(Bouton_zoom_moins, &QToolButton::clicked, this, [this] { ZoomClick(2); });
    connect(bouton_cherche_nom_feuilles, &QToolButton::clicked, this,
            [this] { bouton_cherche_nom_feuillesClick(); });
    connect(bouton_couches, &QToolButton::clicked, this, [this] { bouton_couchesClick(); });
    connect(bouton_quitter, &QToolButton::clicked, this, [this] { bouton_quitterClick(); });
}

vue_zoom Tfenetre_super_zoom::vue() const
{
    // A copy of the current values: a view taken before the centre or zoom changes keeps the old
    // ones, so callers ask for a new one after each change.
    vue_zoom v;
    v.zoom = zoom;
    v.divide = u_cotyva::divide;
    v.centre_x = centre_x;
    v.centre_y = centre_y;
    v.largeur = largeur_image;
    v.hauteur = hauteur_image;
    return v;
}

void Tfenetre_super_zoom::calcule_vue()
{
    const vue_zoom v = vue();
    decalage_x = v.decalage_x();
    decalage_y = v.decalage_y();
    // divide is zero until a scale is known; the ratio is then 0 instead of a division by zero,
    // and facteur_trait below keeps its last value.
    pixels_par_metre = v.divide > 0 ? v.pixels_par_metre() : 0.0;
    if (largeur_image > 0 && v.divide > 0)
        facteur_trait = v.facteur_trait();
}

void Tfenetre_super_zoom::adapte_bitmap()
{
    // A window narrower than the toolbar gives a width of 0, never a negative one.
    const int largeur = std::max(0, width() - largeur_barre_zoom);
    const int hauteur = std::max(0, height());
    Image_zoom->setGeometry(0, 0, largeur, hauteur);
    Label_image_brouillon->adapte(QSize(largeur, hauteur));
    barre_outils->setGeometry(largeur, 0, largeur_barre_zoom, hauteur);
    ListBox_nom_feuille->setGeometry(0, 0, largeur_liste_feuilles, hauteur);
    // Remade only when the size differs, and then white: the map is lost and the caller has to
    // draw it again.
    if (Image_zoom->bitmap.size() != QSize(largeur, hauteur)) {
        Image_zoom->bitmap = QImage(largeur, hauteur, QImage::Format_RGB32);
        Image_zoom->bitmap.fill(Qt::white);
    }
    largeur_image = largeur;
    hauteur_image = hauteur;
}

bool Tfenetre_super_zoom::liste_avec_selection() const
{
    // A selection left in a hidden list does not count, so zooming or resizing then keeps the
    // present centre.
    return ListBox_nom_feuille->isVisible() && !ListBox_nom_feuille->selectedItems().isEmpty();
}

void Tfenetre_super_zoom::releve_groupe_sauf(QToolButton *bouton)
{
    for (QToolButton *b : {bouton_curseur1, bouton_curseur2, bouton_cherche_nom_feuilles})
        if (b != bouton)
            b->setChecked(false);
}

// ---- events --------------------------------------------------------------------------------

QSize Tfenetre_super_zoom::premiere_taille(const QScreen *ecran)
{
    // Without a screen a 1280 by 1024 one is assumed, which gives 1280 * 2 / 3 = 853 by 1024 * 2 /
    // 3 = 682. Multiplying first matters, as 2 / 3 alone is 0 in integers.
    const QSize taille_ecran = ecran ? ecran->geometry().size() : QSize(1280, 1024);
    return {taille_ecran.width() * 2 / 3, taille_ecran.height() * 2 / 3};
}

void Tfenetre_super_zoom::setVisible(bool visible)
{
    // Sized at start from the program's screen, it opens first on the screen it was placed on
    // or, never placed, on the program's screen of now (the main window may have moved since):
    // it takes that screen's size, unless resized meanwhile. Before it shows, so that the
    // window system is given that size at once.
    bool retaillee = false;
    if (visible && taille_de_depart_) {
        // Any other size means it was changed on purpose, and it is kept.
        if (size() == *taille_de_depart_) {
            // WA_Moved is set once a position was given; the middle of the window then says which
            // screen it is on. screenAt gives null off every screen, and the program's screen is
            // used.
            const QScreen *placee =
                testAttribute(Qt::WA_Moved) ? QGuiApplication::screenAt(geometry().center()) : nullptr;
            resize(premiere_taille(placee ? placee : ecran_programme()));
            retaillee = size() != *taille_de_depart_;
        }
        // Cleared whether or not the size was changed, so later showings leave it alone.
        taille_de_depart_.reset();
    }
    QDialog::setVisible(visible);
    // Resized while hidden, its picture was made anew, blank: drawn again once shown.
    if (retaillee && isVisible())
        selection_sections_visibles(centre_x, centre_y);
}

void Tfenetre_super_zoom::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    // The window opens in move mode.
    releve_groupe_sauf(bouton_curseur2);
    bouton_curseur2->setChecked(true);
    bouton_curseurClick(curseur_deplacement);
    // A window manager places a window that was never moved where it likes, and frames it a
    // moment later.
    QTimer::singleShot(0, this, &Tfenetre_super_zoom::garde_sous_barre_requetes);
}

void Tfenetre_super_zoom::resizeEvent(QResizeEvent *evenement)
{
    QDialog::resizeEvent(evenement);
    adapte_bitmap();
    // Hidden, only the bitmap is adapted; drawing waits until the window is shown.
    if (!isVisible())
        return;
    // With a sheet selected its handler is run again, since it centres on the sheet and also
    // repaints the highlight, which a plain drawing would lose.
    if (liste_avec_selection())
        ListBox_nom_feuilleClick();
    else
        selection_sections_visibles(centre_x, centre_y);
}

void Tfenetre_super_zoom::moveEvent(QMoveEvent *evenement)
{
    QDialog::moveEvent(evenement);
    // Placing the frame moves the window and comes back here; the early return for a frame already
    // within bounds ends that round trip.
    garde_sous_barre_requetes();
}

void Tfenetre_super_zoom::garde_sous_barre_requetes()
{
    // No callback, or one that gives no area, means the window may be placed anywhere.
    if (!zone_plan_requetes || !isVisible())
        return;
    const std::optional<QRect> zone = zone_plan_requetes();
    if (!zone)
        return;
    // The frame, title bar included, stays off the queries window's toolbar; reaching the
    // bottom of the screen, it takes the map area's height.
    QRect cadre = cadre_de(*this);
    if (cadre.top() >= zone->top() && cadre.bottom() <= zone_ecran(*this).bottom())
        return;
    // moveTop keeps the height, so the bottom moves too. With the area starting at 120, a frame
    // from 80 to 679 becomes 120 to 719; if the screen ends at 699 it then takes the area's
    // height.
    cadre.moveTop(std::max(cadre.top(), zone->top()));
    if (cadre.bottom() > zone_ecran(*this).bottom())
        cadre.setHeight(zone->height());
    place_cadre(*this, cadre);
}

void Tfenetre_super_zoom::closeEvent(QCloseEvent *evenement)
{
    // A hidden quit button marks a time when the user may not close the window freely;
    // garde_fermeture then handles the event.
    if (bouton_quitter->isHidden()) {
        garde_fermeture(*this, *evenement);
        return;
    }
    evenement->accept();
    // Ends the dialog directly, because reject() does nothing here.
    done(QDialog::Rejected);
}

// Empty on purpose: QDialog calls it for the Escape key, which would otherwise close the map.
// Closing goes through done(), from closeEvent or the buttons.
void Tfenetre_super_zoom::reject()
{
}

void Tfenetre_super_zoom::changeEvent(QEvent *evenement)
{
    QDialog::changeEvent(evenement);
    // Other methods raise the list button with setChecked, which emits no clicked signal and so
    // leaves the list as it was. When the window becomes active again, the list follows its
    // button.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow())
        ListBox_nom_feuille->setVisible(bouton_cherche_nom_feuilles->isChecked());
}

// ---- toolbar -------------------------------------------------------------------------------

void Tfenetre_super_zoom::bouton_curseurClick(int tag)
{
    // A cursor button stays down when clicked again.
    QToolButton *bouton = tag == curseur_deplacement ? bouton_curseur2 : bouton_curseur1;
    releve_groupe_sauf(bouton);
    bouton->setChecked(true);
    // Drops a drag in progress, so that the new mode does not continue it.
    glisse = false;
    curseur_image = tag;
    Image_zoom->setCursor(curseur_ecran(tag));
}

void Tfenetre_super_zoom::bouton_quitterClick()
{
    // A result of its own, so the caller can tell the quit button from the close box, which gives
    // Rejected, and from a chosen sheet, which gives resultat_zoom_oui.
    done(resultat_zoom_ok);
}

void Tfenetre_super_zoom::bouton_cherche_nom_feuillesClick()
{
    // The cursor buttons come up, but curseur_image is unchanged: the map still answers the mouse
    // in the last mode chosen.
    if (bouton_cherche_nom_feuilles->isChecked())
        releve_groupe_sauf(bouton_cherche_nom_feuilles);
    // Each click starts without a selection, so liste_avec_selection is false until a sheet is
    // clicked, and zooming keeps the centre.
    ListBox_nom_feuille->clearSelection();
    ListBox_nom_feuille->setCurrentItem(nullptr);
    ListBox_nom_feuille->setVisible(bouton_cherche_nom_feuilles->isChecked());
    ListBox_nom_feuille->resize(largeur_liste_feuilles, hauteur_image);
    if (ListBox_nom_feuille->isVisible())
        ListBox_nom_feuille->raise();
}

void Tfenetre_super_zoom::bouton_couchesClick()
{
    Tdialogue_controle_couches dialogue(mode_couches::plan_zoom, this);
    // Layers change what is drawn, not where, so the visible sections are drawn again without
    // being looked for again.
    dialogue.redessine_plan_zoom = [this] { DESSINE_SECTIONS_VISIBLES(); };
    if (mode_zoom == mode_zoom_carte::habillage)
        dialogue.desactive_case_habillage(couche_habillage_editee);
    dialogue.exec();
}

void Tfenetre_super_zoom::met_a_jour_boutons_zoom()
{
    bouton_zoom_plus->setEnabled(zoom_plus_possible(zoom));
    Bouton_zoom_moins->setEnabled(zoom_moins_possible(zoom));
}

void Tfenetre_super_zoom::ZoomClick(int tag)
{
    const double avant = zoom;
    zoom = zoom_suivant(zoom, tag);
    met_a_jour_boutons_zoom();
    // At either end of the scale the zoom stays as it was, and the map is not drawn for nothing.
    if (zoom == avant)
        return;
    // Kept until the next drawing in habillage mode, which passes it to repositionne_habillage and
    // clears it.
    zoom_change = true;
    if (liste_avec_selection())
        ListBox_nom_feuilleClick();
    else
        selection_sections_visibles(centre_x, centre_y);
}

void Tfenetre_super_zoom::initialise_ouverture(std::int32_t cx, std::int32_t cy)
{
    mode_zoom = mode_zoom_carte::apres_ouverture;
    // The starting zoom is a third of the scale: a divide of 30 gives 10.0, and one of 10 gives
    // about 3.33, as the division is not an integer one.
    zoom = u_cotyva::divide / 3.0;
    met_a_jour_boutons_zoom();
    centre_x = cx;
    centre_y = cy;
    // This pointer and the positions in liste_visible refer to nodes of the section list, which
    // belong to the base open before. Nothing is drawn here; the map changes at the next
    // selection_sections_visibles.
    section_choisie = nullptr;
    liste_visible.clear();
}

void Tfenetre_super_zoom::remplit_liste_feuilles()
{
    QStringList libelles;
    libelles.reserve(qsizetype(u_cotyva::liste_feuilles.noeuds.size()));
    for (const maillon_feuille &f : u_cotyva::liste_feuilles.noeuds)
        libelles.push_back(f.libelle);
    // French collation puts accented initials among their own letters instead of after Z. The sort
    // is stable, so equal labels stay in the order of the sheet list.
    QCollator ordre(QLocale(QLocale::French, QLocale::France));
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(libelles.begin(), libelles.end(),
                     [&](const QString &a, const QString &b) { return ordre.compare(a, b) < 0; });
    ListBox_nom_feuille->clear();
    ListBox_nom_feuille->addItems(libelles);
}

// ---- drawing -------------------------------------------------------------------------------

void Tfenetre_super_zoom::selection_sections_visibles(std::int32_t cx, std::int32_t cy)
{
    const sablier_programme attente;
    // Stored first, since the title, the derived values and the search for sections below all read
    // the centre through vue().
    centre_x = cx;
    centre_y = cy;
    setWindowTitle(vue().titre_echelle());
    calcule_vue();
    liste_visible = sections_visibles(u_cotyva::liste_sections, vue());
    DESSINE_SECTIONS_VISIBLES();
}

void Tfenetre_super_zoom::DESSINE_SECTIONS_VISIBLES()
{
    // The bubble describes a section at its old place on the screen, which this drawing may
    // change.
    Label_info_bulle->hide();
    calcule_vue();
    // The check looks only at the end of liste_visible, so it counts on ascending positions: with
    // 100 nodes, 5, 98, 102 becomes 5, 98.
    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    // A list rebuilt since the visible list was made keeps only the positions it still has.
    while (!liste_visible.empty() && liste_visible.back() >= noeuds.size())
        liste_visible.pop_back();
    dessine_carte_zoom(Image_zoom->bitmap, vue(), contenu_programme(liste_visible, u_cotyva::couches_plan_zoom));
    // A window no wider than its toolbar has a null bitmap, on which a painter cannot start.
    if (dessine_par_dessus && !Image_zoom->bitmap.isNull()) {
        QPainter peintre(&Image_zoom->bitmap);
        dessine_par_dessus(peintre);
    }
    // Leaves the shared cursor of the section list on the last visible section; with none visible
    // it stays where it was.
    if (!liste_visible.empty())
        u_cotyva::liste_sections.curseur = &noeuds[liste_visible.back()];
    Image_zoom->update();

    if (mode_zoom == mode_zoom_carte::plan_requetes && legende_au_premier_plan)
        legende_au_premier_plan();
    if (mode_zoom == mode_zoom_carte::habillage) {
        if (repositionne_habillage)
            repositionne_habillage(zoom_change);
        // Cleared even when no callback is set, so an old zoom change is not reported later.
        zoom_change = false;
    }
}

void Tfenetre_super_zoom::DESSINE_EN_COULEUR_FEUILLE(std::int32_t enregistrement, QByteArrayView voie,
                                                     int couleur, QByteArrayView feuille)
{
    const maillon_section *noeud = nullptr;
    {
        // The inner block ends the use of the sheet files before the map is drawn.
        const fichiers_feuilles fichiers(false);
        noeud = colore_feuille(u_cotyva::liste_sections, u_cotyva::fichier_sections, enregistrement,
                               voie, feuille, static_cast<std::uint8_t>(couleur));
    }
    if (noeud) {
        section_choisie = noeud;
        calcule_vue();
        const QPoint debut = vue().transformation()(noeud->x1, noeud->y1);
        // The centre moves only when the start of the sheet falls outside the picture; a sheet
        // already in view is coloured without the map jumping.
        if (!QRect(0, 0, largeur_image, hauteur_image).contains(debut) && u_cotyva::divide > 0) {
            // Node coordinates are divide times finer than the centre's: with a divide of 10, an
            // x1 of 5000 gives a centre of 500.
            centre_x = noeud->x1 / u_cotyva::divide;
            centre_y = noeud->y1 / u_cotyva::divide;
        }
    }
    // Drawn even when no node came back, and then around the present centre.
    selection_sections_visibles(centre_x, centre_y);
}

void Tfenetre_super_zoom::ListBox_nom_feuilleClick()
{
    const QList<QListWidgetItem *> choisies = ListBox_nom_feuille->selectedItems();
    if (choisies.isEmpty() || u_cotyva::divide <= 0)
        return;
    const QString libelle = choisies.front()->text();
    std::int32_t enregistrement = 0;
    // The list keeps only the text, so the sheet is found again by its label; when two sheets
    // share one, the first wins.
    for (const maillon_feuille &f : u_cotyva::liste_feuilles.noeuds)
        if (f.libelle == libelle) {
            enregistrement = f.premier_enregistrement;
            break;
        }

    const fichiers_feuilles fichiers(false);
    auto &fichier = u_cotyva::fichier_sections;
    enreg_section premiere{};
    // An unreadable record leaves the view and the chosen section as they were.
    if (!fichier.lit(enregistrement, premiere))
        return;
    section_choisie = nullptr;
    // x is measured from limite_x, but y downwards from limite_y, because screen lines grow
    // downwards. With limits 1000 and 9000, a start at 3000, 4000 and a divide of 10, the centre
    // is (200, 500).
    selection_sections_visibles(difference_enveloppee(premiere.x_debut, u_cotyva::limite_x) / u_cotyva::divide,
                                difference_enveloppee(u_cotyva::limite_y, premiere.y_debut) / u_cotyva::divide);
    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    // The record number serves as the position in the section list, so it is checked against its
    // size; out of range, no section is chosen.
    if (enregistrement >= 0 && std::size_t(enregistrement) < noeuds.size()) {
        section_choisie = &noeuds[std::size_t(enregistrement)];
        index_choisi = enregistrement;
    }

    const std::vector<enreg_section> rangs = sections_de_la_feuille(fichier, enregistrement);
    {
        // Painted after the drawing above, which would cover it. The block ends the painter before
        // the update is asked for.
        QPainter peintre(&Image_zoom->bitmap);
        dessine_feuille_surlignee(peintre, vue(), rangs, enregistrement, noeuds, u_cotyva::limite_x,
                                  u_cotyva::limite_y, u_cotyva::palette_couleurs);
    }
    Image_zoom->update();
}

// ---- mouse ---------------------------------------------------------------------------------

void Tfenetre_super_zoom::Image_zoomMouseDown(Qt::MouseButton bouton, QPoint position)
{
    // A separate copy of the map as it was when the button went down; every step of a drag is
    // drawn from it.
    image_glisse = Image_zoom->bitmap.copy();
    glisse = true;
    point_depart = position;
    // In move mode any button drags, and no click reaches the modes below.
    if (curseur_image == curseur_deplacement)
        return;
    const QPoint pixel = vue().pixel_plan_general(position);
    if (mode_zoom == mode_zoom_carte::plan_requetes) {
        if (bouton == Qt::LeftButton) {
            bouton_cherche_nom_feuilles->setChecked(false);
            if (clic_plan_requetes)
                clic_plan_requetes(Image_zoom, bouton, pixel);
        } else if (bouton == Qt::RightButton) {
            // The right button zooms in one step around the present centre, not around the
            // pointer.
            ZoomClick(1);
        }
    } else if (mode_zoom == mode_zoom_carte::choix_feuille) {
        choisit_feuille(pixel);
    }
}

void Tfenetre_super_zoom::choisit_feuille(QPoint pixel)
{
    if (!u_cotyva::fonctions_procedures)
        return;
    // The search receives the previous choice as well as the pixel, and its answer replaces both
    // section_choisie and index_choisi.
    const voie_proche proche = u_cotyva::fonctions_procedures->voie_la_plus_proche(
        pixel.x(), pixel.y(), section_choisie, index_choisi, u_cotyva::divide);
    section_choisie = proche.noeud;
    index_choisi = proche.index_enregistrement;

    const fichiers_feuilles fichiers(true);
    enreg_section premiere{};
    const qint64 premier = premier_enregistrement_feuille(u_cotyva::fichier_sections, index_choisi, premiere);
    // No first record for this sheet: nothing is coloured and no question is asked.
    if (premier < 0)
        return;
    enreg_commentaire commentaire{};
    // A comment that cannot be read is replaced by an empty one, so the question is still asked.
    if (!u_cotyva::fichier_commentaires.lit(premier, commentaire))
        commentaire = {};

    // May replace section_choisie by the node it coloured and move the centre, so the mark below
    // uses the new node and a fresh view.
    DESSINE_EN_COULEUR_FEUILLE(std::int32_t(premier), premiere.voie.octets(),
                               indice_couleur_feuille_choisie, premiere.feuille.octets());
    if (section_choisie) {
        const QPoint debut = vue().transformation()(section_choisie->x1, section_choisie->y1);
        QPainter peintre(&Image_zoom->bitmap);
        peintre.setPen(QPen(Qt::red, 1));
        peintre.setBrush(Qt::NoBrush);
        // A small frame around the start of the section: for a start at (100, 60) it runs from
        // (96, 56) to (103, 63).
        peintre.drawRect(debut.x() - 4, debut.y() - 4, 7, 7);
    }
    Image_zoom->update();

    const QString question = question_choix_feuille(premiere.voie.texte(), premiere.feuille.texte(),
                                                    commentaire.commentaire.texte());
    // A refusal keeps the window open with the sheet coloured, so another one can be clicked.
    if (!boites::question(question, {}, QPoint(20, 20)))
        return;
    bouton_cherche_nom_feuilles->setChecked(false);
    // The answer goes back through shared state: the list cursor and the two files are set on the
    // chosen section before the dialog ends, ready for the caller.
    u_cotyva::liste_sections.curseur = section_choisie;
    if (section_choisie) {
        static_cast<void>(u_cotyva::fichier_sections.positionne(section_choisie->index_enregistrement));
        static_cast<void>(u_cotyva::fichier_commentaires.positionne(section_choisie->index_enregistrement));
    }
    done(resultat_zoom_oui);
}

void Tfenetre_super_zoom::Image_zoomMouseMove(QPoint position)
{
    if (affiche_position_souris) {
        const QPoint monde = vue().position_monde(position, u_cotyva::limite_x, u_cotyva::limite_y);
        // The two coordinates are separated by a tab, x first.
        affiche_position_souris(QString::number(monde.x()) + u'\t' + QString::number(monde.y()));
    }
    place_bulle_section(*Label_info_bulle, Image_zoom->bitmap, position, vue().pixel_plan_general(position),
                        section_choisie, index_choisi);
    // glisse is set by a press in any mode, so the mode is checked too; only move mode shifts the
    // picture.
    if (glisse && curseur_image == curseur_deplacement) {
        // Whitened first, so the strips the shifted picture uncovers do not keep the previous
        // step.
        Image_zoom->bitmap.fill(Qt::white);
        {
            QPainter peintre(&Image_zoom->bitmap);
            // The offset is counted from the press, so steps do not add up: pressed at (100, 100)
            // and now at (130, 90), the copy is drawn at (30, -10).
            peintre.drawImage(position - point_depart, image_glisse);
        }
        Image_zoom->update();
    }
}

void Tfenetre_super_zoom::Image_zoomMouseUp(Qt::MouseButton, QPoint position)
{
    // Cleared in every mode, before the return below, since every press sets it.
    glisse = false;
    if (curseur_image != curseur_deplacement)
        return;
    section_choisie = nullptr;
    // A press and release on the same spot moves nothing; the zoom test avoids dividing by zero.
    if (position != point_depart && zoom > 0.0) {
        // Dragging to the right shows what lies to the left, so the centre goes the other way:
        // from x 100 to 160 at a zoom of 2, it changes by (100 - 160) / 2 = -30.
        centre_x += std::int32_t(nombres::arrondi((point_depart.x() - position.x()) / zoom));
        centre_y += std::int32_t(nombres::arrondi((point_depart.y() - position.y()) / zoom));
    }
    // Needed after every drag, because the bitmap holds only the shifted copy, with white where
    // new map must appear.
    selection_sections_visibles(centre_x, centre_y);
}
