/*
 * Runs a modal dialog in which sheets are ticked either in a list or by clicking their roads on a
 * map. The ticks are held by selection_, and the list shows them: a user's tick goes from the list
 * item into selection_, while a bulk change, an opened file or a map click updates the items from
 * the code. Changes of sheet or zoom then pass through selection_sections_visibles, which sets the
 * centre and zoom in vue, gathers the sections in view and redraws the bitmap. The flag active_ is
 * lowered whenever code changes the list itself, so that the list's signals do not run the click
 * handler again. The first show fills the list, after the resize that creates the bitmap.
 */
#include "queries/D_selection_feuilles.h"

#include "base/fichiers_donnees.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/cadre_fenetre.h"
#include "platform/curseurs.h"
#include "platform/fichier_entier.h"
#include "platform/police_ajustee.h"
#include "platform/ecran_programme.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

constexpr int hauteur_item = 16;
constexpr int largeur_liste = 260;
// Top margin 8, button height 28 and 8 more below: 44 is where the list and map start under a
// single row of buttons.
constexpr int haut_composants = 44;
constexpr int marge_barre = 8;
// Button height 28 plus a gap of 4 between two rows.
constexpr int hauteur_rang_barre = 32;

// The sheets' names: green when ticked, black when they may be ticked, silver otherwise;
// blue for the current one.
class dessin_feuilles : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The same ink goes into the normal, highlighted and disabled text roles, because the style
    // picks one of them from the row's state. The white highlight leaves the current row marked by
    // its blue ink alone.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool cochee = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // FormActivate withholds ItemIsEnabled from a sheet that may not be ticked, so the flag
        // tells the two cases apart here.
        const bool permise = index.flags() & Qt::ItemIsEnabled;
        QColor encre = cochee ? QColor(0, 128, 0) : permise ? QColor(Qt::black) : QColor(192, 192, 192);
        if (option->state & QStyle::State_Selected)
            encre = QColor(0, 0, 255);
        option->palette.setColor(QPalette::Text, encre);
        option->palette.setColor(QPalette::HighlightedText, encre);
        option->palette.setColor(QPalette::Disabled, QPalette::Text, encre);
        option->palette.setColor(QPalette::Highlight, Qt::white);
        option->backgroundBrush = Qt::white;
        // A long sheet label is written smaller rather than cut, beside its check box.
        if (option->rect.width() > 0) {
            constexpr int case_et_marges = 28;
            option->font = police_ajustee(option->font, option->text, option->rect.width() - case_et_marges);
            option->fontMetrics = QFontMetrics(option->font);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), hauteur_item};
    }
};

// Returns an empty string when the user cancels, which both callers take as the order to stop.
QString fichier_choisi(bool enregistrer, const QString &dossier)
{
    const QString filtre = QStringLiteral("Fichiers SLC (*.SLC *.slc)");
    return enregistrer
               ? QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                              QStringLiteral("Enregistrer Sélection"), dossier, filtre)
               : QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Ouvrir Sélection"),
                                              dossier, filtre);
}

} // namespace

Tdialogue_selection_feuilles::Tdialogue_selection_feuilles(int commune, int reseau, QWidget *parent)
    : QDialog(parent), commune_(commune), reseau_(reseau),
      selection_(std::make_unique<selection_feuilles>(u_cotyva::liste_sections, u_cotyva::liste_feuilles))
{
    choisit_fichier = fichier_choisi;
    bip = [] { QApplication::beep(); };
    // Kept at 1 or more in the view, whatever the program's own value; a divide of 6 gives a
    // starting zoom of 2.0.
    vue.divide = std::max(1, u_cotyva::divide);
    vue.zoom = double(vue.divide) / 3.0;
    cree_composants();
}

Tdialogue_selection_feuilles::~Tdialogue_selection_feuilles() = default;

void Tdialogue_selection_feuilles::cree_composants()
{
    setObjectName(QStringLiteral("dialogue_selection_feuilles"));
    setWindowTitle(QStringLiteral("Selection feuilles"));
    // The dialog is still hidden, so Qt holds the resize event back until it is shown. By then the
    // widgets that resizeEvent places exist.
    resize(zone_ecran_programme().size());

    CheckListBox_feuilles = new QListWidget(this);
    CheckListBox_feuilles->setObjectName(QStringLiteral("CheckListBox_feuilles"));
    CheckListBox_feuilles->setItemDelegate(new dessin_feuilles(CheckListBox_feuilles));
    CheckListBox_feuilles->setUniformItemSizes(true);

    // Each button is recorded in barre_ with its left edge, which place_barre needs to put it back
    // after a narrower layout. Buttons must be created from left to right, as the last one
    // recorded is taken as the end of the row.
    auto bouton = [this](const char *nom, const QString &texte, int x, int largeur) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QLatin1String(nom));
        b->setGeometry(x, marge_barre, largeur, 28);
        barre_.push_back({b, x});
        return b;
    };
    auto outil = [this](const char *nom, const QString &texte, int x, bool bascule) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nom));
        b->setText(texte);
        b->setToolTip(texte);
        b->setCheckable(bascule);
        b->setGeometry(x, marge_barre, 90, 28);
        barre_.push_back({b, x});
        return b;
    };
    Button_tout_selectionner = bouton("Button_tout_selectionner", QStringLiteral("Tout sélectionner"), 8, 126);
    Button_tout_deselectionner = bouton("Button_tout_deselectionner", QStringLiteral("Aucune sélection"), 138, 126);
    bouton_ouvrir = bouton("bouton_ouvrir", QStringLiteral("Ouvrir une sélection"), 280, 150);
    bouton_sauve = bouton("bouton_sauve", QStringLiteral("Enregister la sélection"), 434, 160);
    bouton_zoom_plus = outil("bouton_zoom_plus", QStringLiteral("Zoom +"), 610, false);
    Bouton_zoom_moins = outil("Bouton_zoom_moins", QStringLiteral("Zoom -"), 704, false);
    SpeedButton_zoom_adapte = outil("SpeedButton_zoom_adapte", QStringLiteral("Zoom adapté"), 798, true);
    // Down from the start, so that the first sheet shown is fitted to the map.
    SpeedButton_zoom_adapte->setChecked(true);
    bouton_curseur1 = outil("bouton_curseur1", QStringLiteral("Selection"), 900, true);
    bouton_curseur2 = outil("bouton_curseur2", QStringLiteral("Déplace"), 994, true);
    bouton_curseur2->setChecked(true);
    bouton_ok = bouton("bouton_ok", QStringLiteral("Valider le TRI"), 1096, 140);

    Panel_image = new QWidget(this);
    Panel_image->setObjectName(QStringLiteral("Panel_image"));
    Image_zoomf = new t_image_selection(Panel_image);
    Image_zoomf->setObjectName(QStringLiteral("Image_zoomf"));
    // Without tracking, moves would arrive only with a mouse button held, and the road label could
    // not follow a free pointer.
    Image_zoomf->setMouseTracking(true);
    Image_zoomf->setCursor(curseur_ecran(curseur_image));
    Label_info_bulle = new QLabel(Panel_image);
    Label_info_bulle->setObjectName(QStringLiteral("Label_info_bulle"));
    Label_info_bulle->setStyleSheet(QStringLiteral("background-color: rgb(192,255,192);"));
    Label_info_bulle->hide();

    connect(CheckListBox_feuilles, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!active_)
            return;
        // A tick makes its sheet the current one, as a click on its name does.
        const int k = CheckListBox_feuilles->row(item);
        // Changing the row emits currentRowChanged, which would run the click handler a second
        // time for the same tick.
        active_ = false;
        CheckListBox_feuilles->setCurrentRow(k);
        active_ = true;
        CheckListBox_feuillesClick(k, true);
    });
    connect(CheckListBox_feuilles, &QListWidget::currentRowChanged, this, [this](int k) {
        // The row is -1 when no item is current, for example once the list is emptied.
        if (active_ && k >= 0)
            CheckListBox_feuillesClick(k, true);
    });
    connect(Button_tout_selectionner, &QPushButton::clicked, this, [this] { bouton_selectionClick(1); });
    connect(Button_tout_deselectionner, &QPushButton::clicked, this, [this] { bouton_selectionClick(2); });
    connect(bouton_ouvrir, &QPushButton::clicked, this, &Tdialogue_selection_feuilles::bouton_ouvrirClick);
    connect(bouton_sauve, &QPushButton::clicked, this, &Tdialogue_selection_feuilles::bouton_sauveClick);
    connect(bouton_zoom_plus, &QToolButton::clicked, this, [this] { Bouton_zoomClick(1); });
    connect(Bouton_zoom_moins, &QToolButton::clicked, this, [this] { Bouton_zoomClick(2); });
    connect(SpeedButton_zoom_adapte, &QToolButton::clicked, this, [this] { Bouton_zoomClick(0); });
    connect(bouton_curseur1, &QToolButton::clicked, this, [this] { bouton_curseurClick(1); });
    connect(bouton_curseur2, &QToolButton::clicked, this, [this] { bouton_curseurClick(2); });
    connect(bouton_ok, &QPushButton::clicked, this, &QDialog::accept);
    Image_zoomf->souris_enfoncee = [this](Qt::MouseButton b, QPoint p) { Image_zoomfMouseDown(b, p); };
    Image_zoomf->souris_deplacee = [this](QPoint p) { Image_zoomfMouseMove(p); };
    Image_zoomf->souris_relachee = [this](Qt::MouseButton b, QPoint p) { Image_zoomfMouseUp(b, p); };
}

// Places the toolbar for the present width and returns the height at which the list and map begin.
int Tdialogue_selection_feuilles::place_barre()
{
    // The buttons keep their places in one row wherever the row fits; on a narrower screen they
    // run on over as many rows as they need, in the same order, and the list and the map start
    // below them, so that "Valider le TRI" is always within reach.
    const int fin_rang = barre_.back().gauche + barre_.back().bouton->width();
    // The last button ends at 1096 + 140 = 1236, so with the margin the single row holds from a
    // width of 1244.
    if (fin_rang + marge_barre <= width()) {
        for (const bouton_barre &b : barre_)
            b.bouton->move(b.gauche, marge_barre);
        return haut_composants;
    }
    int x = marge_barre;
    int y = marge_barre;
    // At a width of 1024, the eighth button ends at 958 and the ninth would start at 962; 962 + 90
    // + 8 exceeds 1024, so it goes to a second row at y = 40. The result is then 40 - 8 + 44 = 76.
    for (const bouton_barre &b : barre_) {
        // The first test keeps a button too wide for the window on its own row, rather than
        // leaving an empty row above it.
        if (x > marge_barre && x + b.bouton->width() + marge_barre > width()) {
            x = marge_barre;
            y += hauteur_rang_barre;
        }
        b.bouton->move(x, y);
        x += b.bouton->width() + 4;
    }
    return y - marge_barre + haut_composants;
}

void Tdialogue_selection_feuilles::resizeEvent(QResizeEvent *evenement)
{
    QDialog::resizeEvent(evenement);
    const int haut = place_barre();
    const int bas = height() - 40;
    CheckListBox_feuilles->setGeometry(8, haut, largeur_liste, bas - haut);
    Panel_image->setGeometry(16 + largeur_liste, haut, width() - 10 - (16 + largeur_liste), bas - haut);
    Image_zoomf->setGeometry(0, 0, Panel_image->width(), Panel_image->height());
    // The bitmap has to match the widget and the size in vue, so all three change together. The
    // new one is blank, hence the redraw below, which keeps the user's centre and zoom. Before
    // FormActivate has run there is nothing to draw.
    Image_zoomf->bitmap = QImage(Image_zoomf->size(), QImage::Format_RGB32);
    Image_zoomf->bitmap.fill(Qt::white);
    vue.largeur = Image_zoomf->width();
    vue.hauteur = Image_zoomf->height();
    if (active_)
        selection_sections_visibles(false, false);
}

void Tdialogue_selection_feuilles::showEvent(QShowEvent *evenement)
{
    // The whole screen, frame included: the buttons of its bottom stay on the screen.
    place_cadre(*this, zone_ecran_programme());
    QDialog::showEvent(evenement);
    // active_ stays true after the first filling, so showing the dialog again keeps the ticks
    // already made.
    if (!active_)
        FormActivate();
}

// Setting the state emits itemChanged, so callers lower active_ first. A row outside the list
// gives no item and is ignored.
void Tdialogue_selection_feuilles::coche_item(int k, bool cochee)
{
    if (QListWidgetItem *item = CheckListBox_feuilles->item(k))
        item->setCheckState(cochee ? Qt::Checked : Qt::Unchecked);
}

// Fills the list from the sheets. The bounds for the commune and network are set before prepare,
// whose returned rows are then passed to clic one by one as if the user had ticked them. active_
// stays down throughout, so neither the emptying nor the filling triggers a redraw; a single one
// follows for the first sheet.
void Tdialogue_selection_feuilles::FormActivate()
{
    const sablier_programme sablier;
    active_ = false;
    if (u_cotyva::fonctions_procedures)
        selection_->fixe_bornes(commune_, reseau_, *u_cotyva::fonctions_procedures);
    const std::vector<std::size_t> cochees = selection_->prepare();
    CheckListBox_feuilles->clear();
    for (std::size_t k = 0; k < selection_->nombre(); ++k) {
        auto *item = new QListWidgetItem(u_cotyva::liste_feuilles.noeuds[k].libelle);
        // Without ItemIsEnabled the box is still drawn, but the user can neither tick the row nor
        // select it.
        item->setFlags(selection_->permise(k) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                              : Qt::ItemIsUserCheckable);
        item->setCheckState(selection_->coche_visible(k) ? Qt::Checked : Qt::Unchecked);
        CheckListBox_feuilles->addItem(item);
    }
    for (const std::size_t k : cochees)
        selection_->clic(k, true);
    if (selection_->nombre() > 0) {
        CheckListBox_feuilles->setCurrentRow(0);
        active_ = true;
        CheckListBox_feuillesClick(0, true);
    }
    active_ = true;
}

// Passes the row's tick to selection_ and makes the map follow. An empty list or a missing current
// row, given as -1, ends here without a redraw.
void Tdialogue_selection_feuilles::CheckListBox_feuillesClick(int k, bool recentre)
{
    if (k < 0 || std::size_t(k) >= selection_->nombre())
        return;
    const QListWidgetItem *item = CheckListBox_feuilles->item(k);
    // The tick is read back from the list item, so a caller that changes it must do so before
    // calling.
    selection_->clic(std::size_t(k), item && item->checkState() == Qt::Checked);
    if (recentre) {
        selection_sections_visibles(true, true);
        CheckListBox_feuilles->viewport()->update();
    }
}

// Ticks or unticks in bulk: tag 2 clears, any other value selects. selection_ decides first, then
// every row is copied from it, since a sheet may end up in a state other than the one asked for.
void Tdialogue_selection_feuilles::bouton_selectionClick(int tag)
{
    const sablier_programme sablier;
    const bool etait_active = active_;
    active_ = false;
    // A hidden list is not repainted for each of the ticks changed below.
    CheckListBox_feuilles->hide();
    const int courant = CheckListBox_feuilles->currentRow();
    // With no current row, currentRow gives -1, which must become an empty optional and not a huge
    // unsigned index.
    if (tag == 2)
        selection_->aucune_selection();
    else
        selection_->tout_selectionner(courant >= 0 ? std::optional<std::size_t>(std::size_t(courant)) : std::nullopt);
    for (std::size_t k = 0; k < selection_->nombre(); ++k)
        coche_item(int(k), selection_->coche_visible(k));
    active_ = etait_active;
    CheckListBox_feuillesClick(courant, true);
    CheckListBox_feuilles->show();
}

void Tdialogue_selection_feuilles::Bouton_zoomClick(int tag)
{
    vue.zoom = zoom_selection_suivant(vue.zoom, tag);
    // The fit has to be released before the redraw, or selection_sections_visibles would replace
    // the zoom just chosen.
    if (tag == 1 || tag == 2)
        SpeedButton_zoom_adapte->setChecked(false);
    selection_sections_visibles(true, true);
}

void Tdialogue_selection_feuilles::bouton_curseurClick(int tag)
{
    // Changing tool drops a drag in progress, so the later release does not move the map.
    glisse = false;
    curseur_image = tag;
    // Both states are set by hand: a click on the tool already in use has just raised its button,
    // and this puts it down again.
    bouton_curseur1->setChecked(tag == 1);
    bouton_curseur2->setChecked(tag == 2);
    Image_zoomf->setCursor(curseur_ecran(tag));
}

// Brings the map up to date. sur_feuille centres it on the current sheet; adapte also fits the
// zoom, if the fit button is down. Resizing and dragging pass false for both, so that the place
// the user chose is kept.
void Tdialogue_selection_feuilles::selection_sections_visibles(bool sur_feuille, bool adapte)
{
    const sablier_programme sablier;
    const std::optional<std::size_t> courante = selection_->courante();
    if (courante && u_cotyva::divide > 0) {
        const auto [debut, fin] = extremites_feuille(u_cotyva::liste_sections, selection_->etendue(*courante));
        if (sur_feuille) {
            const QPoint milieu = (debut + fin) / 2;
            // The view's centre is in section coordinates divided by divide: a sheet running from
            // 3000 to 5000 with a divide of 4 has its middle at 4000 and its centre at 1000.
            vue.centre_x = milieu.x() / u_cotyva::divide;
            vue.centre_y = milieu.y() / u_cotyva::divide;
        }
        if (adapte && SpeedButton_zoom_adapte->isChecked())
            vue.zoom = zoom_adapte(vue, debut, fin);
    }
    // Gathered only once centre and zoom are final, as both decide what falls inside the view.
    liste_visible = sections_visibles(u_cotyva::liste_sections, vue);
    DESSINE_SECTIONS_VISIBLES();
}

void Tdialogue_selection_feuilles::DESSINE_SECTIONS_VISIBLES()
{
    // The image is null until a resize has given it a size, and stays so if the panel has no room.
    if (Image_zoomf->bitmap.isNull())
        return;
    dessine_carte_selection(Image_zoomf->bitmap, vue,
                            contenu_programme(liste_visible, u_cotyva::couches_plan_zoom));
    Image_zoomf->update();
}

void Tdialogue_selection_feuilles::Image_zoomfMouseDown(Qt::MouseButton, QPoint position)
{
    // Moves redraw from this copy, so successive shifts do not add up. With tool 2 the press does
    // nothing more; with the other tool it picks the sheet under the pointer.
    image_glisse = Image_zoomf->bitmap.copy();
    glisse = true;
    point_depart = position;
    if (curseur_image == 2)
        return;
    const QImage &image = Image_zoomf->bitmap;
    // White is the background, so a white pixel means no road was drawn there and no search is
    // made. The bounds are tested first because pixel() needs a position inside the image.
    if (!image.rect().contains(position) || image.pixel(position) == qRgb(255, 255, 255)
        || !u_cotyva::fonctions_procedures) {
        bip();
        return;
    }
    const QPoint pixel = vue.pixel_plan_general(position);
    const voie_proche proche = u_cotyva::fonctions_procedures->voie_la_plus_proche(
        pixel.x(), pixel.y(), nullptr, 0, u_cotyva::divide);
    if (proche.montre_libelle) {
        Label_info_bulle->setText(proche.libelle);
        Label_info_bulle->adjustSize();
    }
    const std::optional<std::size_t> k = selection_->feuille_de(proche.index_enregistrement);
    // The nearest road may belong to no sheet, or to one that may not be ticked; both only beep.
    if (!k || !selection_->permise(*k)) {
        bip();
        return;
    }
    // Changing the row and the tick would each run the click handler; lowered here, the flag
    // leaves one call and one redraw.
    active_ = false;
    CheckListBox_feuilles->setCurrentRow(int(*k));
    // The tick is reversed from the state in selection_, and the call below then carries the new
    // one back to it.
    coche_item(int(*k), !selection_->cochee(*k));
    active_ = true;
    CheckListBox_feuillesClick(int(*k), true);
}

void Tdialogue_selection_feuilles::Image_zoomfMouseMove(QPoint position)
{
    place_bulle_section(*Label_info_bulle, Image_zoomf->bitmap, position, vue.pixel_plan_general(position),
                        nullptr, 0);
    // The saved image is shifted by the whole distance from the press: from (100, 50) to (130, 40)
    // it is drawn at (30, -10). The uncovered strip stays white until the release draws its
    // sections.
    if (glisse && curseur_image == 2) {
        Image_zoomf->bitmap.fill(Qt::white);
        QPainter peintre(&Image_zoomf->bitmap);
        peintre.drawImage(position - point_depart, image_glisse);
        peintre.end();
        Image_zoomf->update();
    }
}

void Tdialogue_selection_feuilles::Image_zoomfMouseUp(Qt::MouseButton, QPoint position)
{
    const bool glissait = glisse;
    glisse = false;
    // A release without a drag, or with the other tool, moves nothing; a zoom of zero cannot be
    // divided by.
    if (!glissait || curseur_image != 2 || vue.zoom <= 0.0)
        return;
    // The centre moves against the pointer: dragging 30 pixels right at zoom 2.0 takes it from 500
    // to 485.
    vue.centre_x = std::int32_t(std::lround((point_depart.x() - position.x()) / vue.zoom + vue.centre_x));
    vue.centre_y = std::int32_t(std::lround((point_depart.y() - position.y()) / vue.zoom + vue.centre_y));
    selection_sections_visibles(false, false);
}

void Tdialogue_selection_feuilles::bouton_sauveClick()
{
    QString chemin = choisit_fichier(true, dossier_annee_courante());
    if (chemin.isEmpty())
        return;
    // "nord" becomes "nord.slc", while a name with a suffix of its own is left as typed.
    if (QFileInfo(chemin).suffix().isEmpty())
        chemin += QStringLiteral(".slc");
    const sablier_programme sablier;
    if (auto erreur = enregistre_selection(chemin, *selection_))
        boites::erreur(*erreur);
}

void Tdialogue_selection_feuilles::bouton_ouvrirClick()
{
    const QString chemin = choisit_fichier(false, dossier_annee_courante());
    if (chemin.isEmpty())
        return;
    // The file is read whole before anything changes, so a failed reading leaves the ticks as they
    // were.
    const std::optional<QByteArray> octets = lit_fichier_entier(chemin);
    if (!octets) {
        boites::erreur(message_ouverture_impossible(chemin));
        return;
    }
    const sablier_programme sablier;
    const bool etait_active = active_;
    active_ = false;
    CheckListBox_feuilles->hide();
    const lecture_selection lecture = applique_selection(*selection_, *octets);
    // The rows are copied from selection_ whatever the reading reported, so the list agrees with
    // it before any message appears.
    for (std::size_t k = 0; k < selection_->nombre(); ++k)
        coche_item(int(k), selection_->coche_visible(k));
    if (lecture.cle_differente)
        boites::erreur(message_selection_modifiee);
    active_ = etait_active;
    // Opening a file does not change the current row, so the map is redrawn on the same sheet.
    CheckListBox_feuillesClick(CheckListBox_feuilles->currentRow(), true);
    if (lecture.feuille_refusee)
        boites::information(message_reseau_different);
    CheckListBox_feuilles->show();
}

// Blocks until the dialog closes. True only after "Valider le TRI"; Escape or the window's close
// button gives false.
bool ouvre_dialogue_selection_feuilles(QWidget *parent, int commune, int reseau)
{
    Tdialogue_selection_feuilles dialogue(commune, reseau, parent);
    return dialogue.exec() == QDialog::Accepted;
}
