/*
 * Corrects the plotted trace of a road sheet. In GPS mode the trace comes from a recorded file, in
 * sheet mode from the stored sections. Picking an entry clears the previous trace, fills the
 * shared u_cotyva tables and points_gps, fits the view, then paints the map layers and the trace
 * into one off-screen image that the widget copies to the screen. The smoothing, roundabout,
 * offset and marker-dragging tools work on points_gps and repaint both layers, map first. Nothing
 * reaches the sheet until REPOSITIONNE carries the points into the tables, which happens on
 * saving, or on closing when the window was prepared by prepare_automatique.
 */
#include "cartography/D_repcar.h"

#include "base/fichier_voies.h"
#include "base/fichiers_sections.h"
#include "base/traces_gps.h"
#include "cartography/D_ecart.h"
#include "cartography/D_giratoire.h"
#include "cartography/d_boite_outils.h"
#include "cartography/dessin_reprise.h"
#include "cartography/lissage_ign.h"
#include "cartography/lissage_trace.h"
#include "cartography/repositionnement.h"
#include "core/U_fonpro.h"
#include "core/chargement_base.h"
#include "core/d_repare.h"
#include "core/pictogrammes.h"
#include "core/u_cotyva.h"
#include "platform/boites.h"
#include "platform/chemins.h"
#include "platform/curseurs.h"
#include "platform/ecran_programme.h"
#include "sheets/feuille_ouverte.h"
#include "sheets/modes_feuille.h"
#include "sheets/sauvegarde_feuille.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int hauteur_titre = 40;
constexpr int hauteur_barre = 34;
constexpr int hauteur_info = 30;
// Starting value of maxi_points_lisses, which the constructor restores for each new window.
constexpr int maxi_points_lisses_initial = 27;
// Number of network classes offered.
constexpr int nombre_reseaux = 6;

// Points re-smoothed around a dragged point, as the toolbox last set it.
int maxi_points_lisses = maxi_points_lisses_initial;

// Builds a tool button that starts hidden, because the tools make sense once a trace is loaded;
// the load handlers show them. NoFocus keeps a click from taking the keyboard focus away from the
// field being edited. The button belongs to its Qt parent, so it is not deleted by hand.
QPushButton *bouton_texte(QWidget *parent, const char *nom, const QString &texte, const QString &bulle,
                          QRect place)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setToolTip(bulle);
    b->setGeometry(place);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
}

} // namespace

// ---- the marker ---------------------------------------------------------------------------

un_point::un_point(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("marqueur"));
    // The size is fixed at 16 by 16 so that (8, 8) is the centre: mouseReleaseEvent adds that
    // offset and Image_reprise_cartoMouseMove subtracts it. Changing the size means changing both,
    // and the drawing in paintEvent.
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(curseur_ecran(1));
    hide();
}

void un_point::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::blue);
    p.setBrush(Qt::blue);
    // The dot covers 5 to 11 on both axes, so its middle falls on the point at (8, 8), where the
    // two cross lines meet.
    p.drawEllipse(QRect(5, 5, 6, 6));
    p.drawLine(0, 8, 16, 8);
    p.drawLine(8, 0, 8, 16);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(0, 0, 15, 15));
}

// The left button starts a drag and remembers where inside the marker it was grabbed, so the
// marker does not jump under the cursor. The right button asks the window to zoom on the marked
// point.
void un_point::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        en_deplacement = true;
        ancre_souris = e->position().toPoint();
    } else if (e->button() == Qt::RightButton && zoom) {
        zoom();
    }
}

void un_point::mouseMoveEvent(QMouseEvent *e)
{
    if (survole)
        survole();
    // The event position is relative to the marker itself, so the difference from the grab point
    // is the step still to make. Grabbed at (8, 8) with the mouse now at (11, 6), the marker moves
    // by (3, -2), and the next event at the same spot gives a zero step.
    if (en_deplacement)
        move(pos() + e->position().toPoint() - ancre_souris);
}

void un_point::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing another button, or releasing without a drag under way, must not drop the point.
    if (e->button() != Qt::LeftButton || !en_deplacement)
        return;
    // The flag falls before the callback runs, since the callback repaints the window and the
    // image's mouse handler places no marker while a drag is on.
    en_deplacement = false;
    // The callback receives the marker's centre in image coordinates, not its corner, because the
    // centre is what sits on the trace point.
    if (depose)
        depose(geometry().topLeft() + QPoint(8, 8));
}

// ---- the image ----------------------------------------------------------------------------

image_reprise::image_reprise(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image_reprise_carto"));
    // Without tracking, Qt would send moves only while a button is held, and neither the
    // coordinates nor the marker would follow a free mouse.
    setMouseTracking(true);
    // Qt no longer erases the background with this attribute, so paintEvent must cover the whole
    // widget; that is why it fills with white before copying the image, which may be smaller than
    // the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void image_reprise::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image);
}

void image_reprise::mouseMoveEvent(QMouseEvent *e)
{
    if (souris_bouge)
        souris_bouge(e->position().toPoint());
}

// The whole event is passed on, not just the point, because the window also needs to know which
// button was pressed.
void image_reprise::mousePressEvent(QMouseEvent *e)
{
    if (souris_clic)
        souris_clic(e);
}

// ---- the window ---------------------------------------------------------------------------

Tdialogue_reprise_cartographie::Tdialogue_reprise_cartographie(mode_reprise mode_choisi, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mode(mode_choisi)
{
    setObjectName(QStringLiteral("dialogue_reprise_cartographie"));
    setWindowTitle(QStringLiteral("Reprise cartographie"));
    setGeometry(geometrie_ecran_programme());
    // The components must exist before the rest of the constructor, which fills LISTE_RESEAUX.
    cree_composants();
    // FormCreate
    if (lit_fichier_voies(chemins::resout(dossier_annee_courante(), nom_fichier_voies), voies))
        voies.clear();
    // The row order matters: row k stands for the network character '1' + k, the mapping
    // taille_fenetre uses to select the current one.
    for (int k = 0; k < nombre_reseaux; ++k)
        LISTE_RESEAUX->addItem(u_cotyva::libelles_caracteristiques[0][std::size_t(k)]);
    LISTE_RESEAUX->setCurrentIndex(0);
    // The variable is at file scope and outlives the window, so a value chosen in an earlier
    // window is dropped here.
    maxi_points_lisses = maxi_points_lisses_initial;
}

// Covers a window destroyed without going through its quit button or reject. The child widgets are
// still alive at this point, since Qt deletes them later in the base destructor, so the closing
// code may still read them.
Tdialogue_reprise_cartographie::~Tdialogue_reprise_cartographie()
{
    if (!ferme_)
        bouton_quitterClick();
}

// Creates the widgets once, with the tools of a loaded trace hidden, then wires them. The marker
// and the bubble are children of the image, so their positions are in image pixels, the same
// coordinates that vue converts to and from.
void Tdialogue_reprise_cartographie::cree_composants()
{
    const QRect ecran = geometrie_ecran_programme();
    Panel_titre = new QLabel(QStringLiteral("Reprise cartographie"), this);
    Panel_titre->setObjectName(QStringLiteral("Panel_titre"));
    Panel_titre->setGeometry(0, 0, ecran.width(), hauteur_titre);
    Panel_titre->setAlignment(Qt::AlignCenter);
    Panel_titre->setFrameShape(QFrame::Panel);
    Panel_titre->setStyleSheet(QStringLiteral("QLabel#Panel_titre { background: #000080; color: white; font: bold 14px Arial; }"));
    ma_gauge = new QProgressBar(Panel_titre);
    ma_gauge->setObjectName(QStringLiteral("ma_gauge"));
    ma_gauge->setGeometry(ecran.width() - 210, 12, 200, 16);
    ma_gauge->setTextVisible(false);
    ma_gauge->hide();
    Label_souris = new QLabel(Panel_titre);
    Label_souris->setObjectName(QStringLiteral("Label_souris"));
    Label_souris->setGeometry(8, 12, 220, 16);
    Label_souris->setStyleSheet(QStringLiteral("color: white;"));

    barre_outils = new QFrame(this);
    barre_outils->setObjectName(QStringLiteral("barre_outils"));
    barre_outils->setFrameShape(QFrame::Panel);
    barre_outils->setGeometry(0, hauteur_titre, ecran.width(), hauteur_barre);
    ComboBox_fichiers_gps = new QComboBox(barre_outils);
    ComboBox_fichiers_gps->setObjectName(QStringLiteral("ComboBox_fichiers_gps"));
    ComboBox_fichiers_gps->setToolTip(QStringLiteral("Liste fichiers GPS"));
    ComboBox_fichiers_gps->setGeometry(2, 5, 130, 24);
    CheckBox_couche_ign = new QCheckBox(QStringLiteral("Couche IGN"), barre_outils);
    CheckBox_couche_ign->setObjectName(QStringLiteral("CheckBox_couche_ign"));
    CheckBox_couche_ign->setGeometry(136, 5, 95, 24);
    CheckBox_couche_ign->hide();
    ComboBox_fichiers_lisses = new QComboBox(barre_outils);
    ComboBox_fichiers_lisses->setObjectName(QStringLiteral("ComboBox_fichiers_lisses"));
    ComboBox_fichiers_lisses->setToolTip(QStringLiteral("liste feuilles"));
    ComboBox_fichiers_lisses->setGeometry(234, 5, 110, 24);
    ComboBox_fichiers_lisses->hide();
    bouton_original = bouton_texte(barre_outils, "bouton_original", QStringLiteral("Original"),
                                   QStringLiteral("Levé initial"), QRect(348, 3, 80, 28));
    bouton_lissage_simple = bouton_texte(barre_outils, "bouton_lissage_simple", QStringLiteral("Lissage simple"),
                                         QStringLiteral("Lissage sans BD carto"), QRect(430, 3, 105, 28));
    bouton_lissage_bdcarto = bouton_texte(barre_outils, "bouton_lissage_bdcarto", QStringLiteral("Lissage IGN"),
                                          QStringLiteral("Lissage avec BD carto"), QRect(537, 3, 95, 28));
    bouton_giratoire = bouton_texte(barre_outils, "bouton_giratoire", QStringLiteral("Giratoire"), QString(),
                                    QRect(634, 3, 80, 28));
    bouton_ecart = bouton_texte(barre_outils, "bouton_ecart", QStringLiteral("Ecarter"),
                                QStringLiteral("Ecarte à droite la voie"), QRect(716, 3, 75, 28));
    CheckBox_elastique = new QCheckBox(QStringLiteral("Elastique"), barre_outils);
    CheckBox_elastique->setObjectName(QStringLiteral("CheckBox_elastique"));
    CheckBox_elastique->setToolTip(QStringLiteral("Elastique pour bouger les points"));
    CheckBox_elastique->setGeometry(796, 5, 85, 24);
    CheckBox_elastique->hide();
    bouton_sauve = new QToolButton(barre_outils);
    bouton_sauve->setObjectName(QStringLiteral("bouton_sauve"));
    bouton_sauve->setToolTip(QStringLiteral("Sauvegarde le tracé en rouge"));
    bouton_sauve->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    bouton_sauve->setGeometry(886, 1, 33, 32);
    bouton_sauve->hide();
    bouton_quitter = new QToolButton(barre_outils);
    bouton_quitter->setObjectName(QStringLiteral("bouton_quitter"));
    bouton_quitter->setToolTip(QStringLiteral("Ferme fenêtre"));
    bouton_quitter->setIcon(icone_pictogramme(pictogramme::quitter));
    bouton_quitter->setIconSize(QSize(24, 24));
    bouton_quitter->setGeometry(922, 1, 33, 32);

    Image_reprise_carto = new image_reprise(this);
    Label_info_bulle = new QLabel(Image_reprise_carto);
    Label_info_bulle->setObjectName(QStringLiteral("Label_info_bulle"));
    Label_info_bulle->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid black;"));
    Label_info_bulle->hide();
    marqueur = new un_point(Image_reprise_carto);
    // The marker knows nothing of the trace: it reports a drop, a zoom request or a move through
    // these callbacks. Capturing this is sound because the marker is a descendant of the window
    // and dies with it.
    marqueur->depose = [this](QPoint c) { marqueur_depose(c); };
    marqueur->zoom = [this] { marqueur_zoom(); };
    marqueur->survole = [this] { Label_info_bulle->hide(); };

    Panel_info = new QFrame(this);
    Panel_info->setObjectName(QStringLiteral("Panel_info"));
    Panel_info->setFrameShape(QFrame::Panel);
    LISTE_RESEAUX = new QComboBox(Panel_info);
    LISTE_RESEAUX->setObjectName(QStringLiteral("LISTE_RESEAUX"));
    LISTE_RESEAUX->setToolTip(QStringLiteral("Réseau (modifiable)"));
    LISTE_RESEAUX->setGeometry(4, 3, 160, 24);
    LISTE_RESEAUX->hide();
    Edit_commentaire = new QLineEdit(Panel_info);
    Edit_commentaire->setObjectName(QStringLiteral("Edit_commentaire"));
    Edit_commentaire->setToolTip(QStringLiteral("Nom feuille (modifiable)"));
    Edit_commentaire->setMaxLength(30);
    Edit_commentaire->setGeometry(168, 3, 250, 24);
    Edit_commentaire->hide();
    Label_longueurs = new QLabel(Panel_info);
    Label_longueurs->setObjectName(QStringLiteral("Label_longueurs"));
    Label_longueurs->setGeometry(430, 3, 500, 24);
    // Placing the image also allocates its pixels, so this has to come after the image and
    // Panel_info are created.
    taille_image();

    // The activated signal fires for a choice made by the user, not for setCurrentIndex. Code that
    // selects an entry itself therefore has to call the load handler too, as
    // Image_reprise_cartoMouseDown does.
    connect(ComboBox_fichiers_gps, &QComboBox::activated, this, &Tdialogue_reprise_cartographie::ComboBox_fichiers_gpsChange);
    connect(ComboBox_fichiers_lisses, &QComboBox::activated, this,
            &Tdialogue_reprise_cartographie::ComboBox_fichiers_lissesChange);
    // Toggling the IGN layer goes through the full load: the sheet is read again from disk and the
    // view fitted again, not just repainted.
    connect(CheckBox_couche_ign, &QCheckBox::clicked, this, &Tdialogue_reprise_cartographie::ComboBox_fichiers_lissesChange);
    connect(bouton_original, &QPushButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_originalClick);
    connect(bouton_lissage_simple, &QPushButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_lissage_simpleClick);
    connect(bouton_lissage_bdcarto, &QPushButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_lissage_bdcartoClick);
    connect(bouton_giratoire, &QPushButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_giratoireClick);
    connect(bouton_ecart, &QPushButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_ecartClick);
    connect(CheckBox_elastique, &QCheckBox::clicked, this, &Tdialogue_reprise_cartographie::CheckBox_elastiqueClick);
    connect(LISTE_RESEAUX, &QComboBox::activated, this, &Tdialogue_reprise_cartographie::LISTE_RESEAUXClick);
    connect(bouton_sauve, &QToolButton::clicked, this, &Tdialogue_reprise_cartographie::bouton_sauveClick);
    // The closing work comes before accept, because accept does not pass through reject, the other
    // way out that runs it.
    connect(bouton_quitter, &QToolButton::clicked, this, [this] {
        bouton_quitterClick();
        accept();
    });
    Image_reprise_carto->souris_bouge = [this](QPoint p) { Image_reprise_cartoMouseMove(p); };
    Image_reprise_carto->souris_clic = [this](QMouseEvent *e) { Image_reprise_cartoMouseDown(e); };
}

// What is left between the title, the toolbar and the info strip: a window 1080 pixels high gives
// 1080 - 40 - 34 - 30 = 976. The floor of 1 keeps the image from having a zero or negative height
// in a tiny window.
int Tdialogue_reprise_cartographie::hauteur_image() const
{
    return std::max(1, height() - hauteur_titre - hauteur_barre - hauteur_info);
}

void Tdialogue_reprise_cartographie::taille_image()
{
    Image_reprise_carto->setGeometry(0, hauteur_titre + hauteur_barre, width(), hauteur_image());
    Panel_info->setGeometry(0, height() - hauteur_info, width(), hauteur_info);
    // The image is reallocated only when the size really changes, because a new QImage loses the
    // drawing. Its pixels start uninitialised, hence the white fill.
    if (Image_reprise_carto->image.size() != Image_reprise_carto->size()) {
        Image_reprise_carto->image = QImage(Image_reprise_carto->size(), QImage::Format_RGB32);
        Image_reprise_carto->image.fill(Qt::white);
    }
}

void Tdialogue_reprise_cartographie::resizeEvent(QResizeEvent *evenement)
{
    QDialog::resizeEvent(evenement);
    // The guard covers a resize arriving before cree_composants has built the image.
    if (Image_reprise_carto)
        taille_image();
}

// Prepares the window to work on a sheet already held in the tables, with the trace nom_trace and,
// when points is not empty, the points file to read in its place. The flag has to be set before
// FormActivate, which would otherwise purge those tables.
void Tdialogue_reprise_cartographie::prepare_automatique(const QString &nom_trace, const QString &points)
{
    reprise_automatique = true;
    points_automatiques_ = points;
    // Called early so the list is filled before the trace is looked up; active_ then makes the
    // call from showEvent do nothing, and the selection made below survives.
    FormActivate();
    bouton_sauve->hide();
    // MatchFixedString ignores case. A trace absent from the folder listing is added as an extra
    // entry, so that currentText gives its name to the load handler in either case.
    ComboBox_fichiers_gps->setCurrentIndex(ComboBox_fichiers_gps->findText(nom_trace, Qt::MatchFixedString));
    if (ComboBox_fichiers_gps->currentIndex() < 0) {
        ComboBox_fichiers_gps->addItem(nom_trace);
        ComboBox_fichiers_gps->setCurrentIndex(ComboBox_fichiers_gps->count() - 1);
    }
    ComboBox_fichiers_gps->hide();
}

void Tdialogue_reprise_cartographie::showEvent(QShowEvent *evenement)
{
    QDialog::showEvent(evenement);
    FormActivate();
    // FormShow of a window the save opened: its trace at once.
    if (reprise_automatique && mode == mode_reprise::fichier_gps && points_gps.empty())
        QMetaObject::invokeMethod(this, &Tdialogue_reprise_cartographie::ComboBox_fichiers_gpsChange,
                                  Qt::QueuedConnection);
}

// Runs once per window, whichever of prepare_automatique or showEvent comes first. Sheet mode
// hides the smoothing tools and slides its own list and check boxes to the left; GPS mode keeps
// the layout of cree_composants.
void Tdialogue_reprise_cartographie::FormActivate()
{
    if (active_)
        return;
    active_ = true;
    const sablier_programme sablier;
    if (mode == mode_reprise::feuille_stockee) {
        bouton_lissage_simple->hide();
        bouton_lissage_bdcarto->hide();
        bouton_giratoire->hide();
        bouton_ecart->hide();
        ComboBox_fichiers_gps->hide();
        ComboBox_fichiers_lisses->move(2, ComboBox_fichiers_lisses->y());
        CheckBox_couche_ign->move(ComboBox_fichiers_lisses->geometry().right() + 6, CheckBox_couche_ign->y());
        ComboBox_fichiers_lisses->show();
        CheckBox_couche_ign->show();
        CheckBox_elastique->show();
    }
    remplit_listes();
    // A sheet left in the tables from elsewhere is dropped, except in an automatic window, where
    // it is the very sheet to correct.
    if (!reprise_automatique && u_cotyva::feuille_chargee)
        purge_tables_feuille();
}

void Tdialogue_reprise_cartographie::remplit_listes()
{
    const QString dossier = dossier_annee_courante();
    if (mode == mode_reprise::feuille_stockee) {
        QStringList items;
        const auto erreur = parcourt_sections(dossier, false, [&](qint64, std::span<const enreg_section> bloc,
                                                                  std::span<const enreg_commentaire>) {
            for (const enreg_section &s : bloc) {
                const QString item = item_de_section(s);
                // Only the previous entry is compared, which merges the consecutive sections of
                // one sheet: A, A, B gives A, B, but A, B, A gives three entries.
                if (items.isEmpty() || items.back() != item)
                    items.push_back(item);
            }
            return true;
        });
        // A read error is reported, and the sheets gathered before it are still listed.
        if (erreur)
            boites::erreur(*erreur);
        ComboBox_fichiers_lisses->addItems(items);
        ComboBox_fichiers_lisses->setCurrentIndex(-1);
    } else {
        const QDir leves(chemins::resout(dossier, nom_dossier_gps));
        ComboBox_fichiers_gps->addItems(leves.entryList({QStringLiteral("*.gps")}, QDir::Files,
                                                        QDir::Name | QDir::IgnoreCase));
        ComboBox_fichiers_gps->setCurrentIndex(-1);
    }
    for (QComboBox *liste : {ComboBox_fichiers_gps, ComboBox_fichiers_lisses}) {
        // An empty list has no first row and sizeHintForRow gives -1, hence the floor of 1 that
        // protects the division below. With rows of 20 pixels on a 1080 pixel screen, (1080 - 50)
        // / 20 lets 51 entries show.
        const int ligne = std::max(1, liste->view()->sizeHintForRow(0));
        liste->setMaxVisibleItems(std::max(1, (geometrie_ecran_programme().height() - 50) / ligne));
    }
}

// Puts the tools back to their starting state before a load: no smoothing done, the first corridor
// radius, an empty trace. Both load handlers call it before reading anything, so a load that fails
// leaves no old points behind.
void Tdialogue_reprise_cartographie::change_plan()
{
    colore_outil(bouton_original);
    mode_lissage = 0;
    rayon_couloir = rayon_couloir_initial;
    points_gps.clear();
    points_gps.reserve(std::size_t(capacite_trace));
}

std::span<const enreg_section> Tdialogue_reprise_cartographie::rangs() const
{
    using namespace u_cotyva;
    // The count is a separate global, so it is clamped to the array before use: -1 gives an empty
    // span, and 12 with an array of 10 gives 10.
    const auto n = std::size_t(std::clamp<std::int32_t>(nombre_sections, 0, std::int32_t(tableau_sections.size())));
    return std::span<const enreg_section>(tableau_sections).first(n);
}

// Reads the chosen sheet into the shared tables, replacing the one there, and in sheet mode
// derives the trace from its sections. On failure it has already shown the message and reset the
// window through ERREUR_FICHIER, so callers just return.
bool Tdialogue_reprise_cartographie::simule_feuille(const QString &texte)
{
    using namespace u_cotyva;
    const std::optional<item_feuille> item = analyse_item(texte, mode, voies);
    if (!item) {
        ERREUR_FICHIER(mode == mode_reprise::fichier_gps ? message_fichier_non_gps : message_feuille_inconnue);
        return false;
    }
    if (feuille_chargee)
        purge_tables_feuille();
    nombre_sections = 0;
    if (auto erreur = lit_feuille_stockee(dossier_annee_courante(), *item, tableau_sections, tableau_commentaires,
                                          nombre_sections)) {
        // A failed read may have left partial rows, so the tables and their count are emptied
        // together before the error is shown.
        tableau_sections.clear();
        tableau_commentaires.clear();
        nombre_sections = 0;
        ERREUR_FICHIER(*erreur);
        return false;
    }
    // Set before the points are derived: if that step fails, ERREUR_FICHIER relies on this flag to
    // purge the sheet just read.
    feuille_chargee = true;
    if (mode == mode_reprise::feuille_stockee)
        if (auto erreur = points_de_feuille(rangs(), points_gps)) {
            ERREUR_FICHIER(*erreur);
            return false;
        }
    bouton_original->show();
    LISTE_RESEAUX->show();
    Edit_commentaire->show();
    return true;
}

// The view must be fitted first, since both drawings convert through vue, and the trace goes last
// so that it lies over the map.
void Tdialogue_reprise_cartographie::apres_chargement()
{
    taille_fenetre();
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
}

// Loads the chosen recorded trace, and also serves as the reload from disk behind the Original
// button and some of the tools. The sheet goes into the tables first, then the points are read.
// After a failure points_gps is empty, which is what the calling tools test.
void Tdialogue_reprise_cartographie::ComboBox_fichiers_gpsChange()
{
    const QString texte = ComboBox_fichiers_gps->currentText();
    if (texte.isEmpty())
        return;
    const sablier_programme sablier;
    change_plan();
    // An automatic window skips this read: its tables already hold the sheet, and reading the
    // stored one would overwrite it.
    if (!reprise_automatique && !simule_feuille(texte))
        return;
    if (u_cotyva::nombre_sections == 0)
        return;
    const std::optional<item_feuille> item = analyse_item(texte, mode, voies);
    std::optional<QString> chemin
        = item ? chemin_trace_gps(dossier_annee_courante(), item->voie, item->feuille) : std::nullopt;
    // The points file given to prepare_automatique replaces the usual path, but only when the
    // entry's name could be resolved.
    if (chemin && !points_automatiques_.isEmpty())
        chemin = points_automatiques_;
    if (!chemin) {
        ERREUR_FICHIER(message_fichier_non_gps);
        return;
    }
    if (auto erreur = lit_points_gps(*chemin, points_gps)) {
        ERREUR_FICHIER(*erreur);
        return;
    }
    rajoute_points_gps(points_gps);
    apres_chargement();
    bouton_original->show();
    bouton_lissage_simple->show();
    bouton_lissage_bdcarto->show();
    bouton_sauve->setVisible(!reprise_automatique);
}

// Loads the chosen stored sheet; simule_feuille fills both the tables and the points, so no trace
// file is read here. The offset tool, the Original button and the IGN check box also come through
// here to start again from disk.
void Tdialogue_reprise_cartographie::ComboBox_fichiers_lissesChange()
{
    const QString texte = ComboBox_fichiers_lisses->currentText();
    if (texte.isEmpty())
        return;
    const sablier_programme sablier;
    change_plan();
    if (!simule_feuille(texte))
        return;
    bouton_ecart->show();
    bouton_ecart->setEnabled(true);
    apres_chargement();
    bouton_sauve->show();
}

// Fits the view and fills the title, network, name and reference length from the loaded sheet.
// With no section loaded it changes nothing.
void Tdialogue_reprise_cartographie::taille_fenetre()
{
    using namespace u_cotyva;
    const auto r = rangs();
    if (r.empty())
        return;
    cadre_vue();
    Panel_titre->setText(titre_reprise(r.front()));
    const char reseau = r.front().code_etats.caracteres[0];
    // Only '1' to '6' map to a row, so '3' selects row 2. Another character leaves the list as it
    // was rather than selecting nothing.
    if (reseau >= '1' && reseau < char('1' + nombre_reseaux))
        LISTE_RESEAUX->setCurrentIndex(reseau - '1');
    Edit_commentaire->setText(tableau_commentaires.front().commentaire.texte());
    // The length is taken from the points as they stand here, so that smoothing and repositioning
    // have the unsmoothed length to work from after a load. The :: is needed because the member of
    // the same name hides the free function.
    longueur_odometre = ::longueur_odometre(points_gps);
    bouton_giratoire->setVisible(mode == mode_reprise::fichier_gps && giratoire_propose(points_gps));
}

void Tdialogue_reprise_cartographie::cadre_vue()
{
    vue = vue_feuille(rangs(), Image_reprise_carto->width(), Image_reprise_carto->height());
}

void Tdialogue_reprise_cartographie::DESSINE_COUCHES_CARTO()
{
    QImage &image = Image_reprise_carto->image;
    QPainter peintre(&image);
    contenu_carte_reprise contenu;
    contenu.couches = &u_cotyva::listes_couches_ign;
    contenu.sections = &u_cotyva::liste_sections;
    contenu.limite_x = u_cotyva::limite_x;
    contenu.limite_y = u_cotyva::limite_y;
    // A recorded trace is drawn with the IGN roads regardless; for a stored sheet the check box
    // decides.
    contenu.routes_ign = mode != mode_reprise::feuille_stockee || CheckBox_couche_ign->isChecked();
    dessine_couches_carto(peintre, image.rect(), vue, contenu);
    Image_reprise_carto->update();
}

// Paints the trace over what the image already holds, so callers redraw the map layers first or
// the old trace would stay visible. It also refreshes the displayed length.
void Tdialogue_reprise_cartographie::DESSINE_COUCHE_GPS()
{
    // The points or the view may just have changed, so the marker could be on a place with no
    // point; the next mouse move sets it again.
    marqueur->hide();
    {
        QPainter peintre(&Image_reprise_carto->image);
        dessine_couche_gps(peintre, vue, points_gps, mode);
    }
    longueur_gps = ::longueur_gps(points_gps);
    Label_longueurs->setText(texte_longueurs(longueur_gps, longueur_odometre));
    Image_reprise_carto->update();
}

void Tdialogue_reprise_cartographie::Image_reprise_cartoMouseMove(QPoint p)
{
    // The hidden Original button doubles as a sign that no sheet is ready: ERREUR_FICHIER hides
    // it, and so does bouton_sauveClick while it saves.
    if (bouton_original->isHidden() || points_gps.empty())
        return;
    using namespace u_cotyva;
    const QImage &image = Image_reprise_carto->image;
    Label_info_bulle->hide();
    // The colour under the mouse is used as a cheap first test: the nearest-road search runs only
    // over a pixel painted in the sections' yellow. The validity check comes first because a move
    // can arrive from outside the image while a button is held.
    if (image.valid(p) && QColor(image.pixel(p)) == jaune_sections && fonctions_procedures && divide > 0) {
        const QPoint monde = vue.monde(p.x(), p.y());
        // The search works in reduced coordinates with y running downwards. With limite_x 1000,
        // limite_y 5000 and divide 10, the world point (1250, 4800) becomes (25, 20).
        const voie_proche proche = fonctions_procedures->voie_la_plus_proche(
            (monde.x() - limite_x) / divide, (limite_y - monde.y()) / divide, nullptr, 0, divide);
        if (proche.montre_libelle) {
            Label_info_bulle->setText(proche.libelle);
            Label_info_bulle->adjustSize();
            Label_info_bulle->move(p.x(), p.y() - 18);
            Label_info_bulle->show();
            Label_info_bulle->raise();
        }
    }
    const QPoint monde = vue.monde(p.x(), p.y());
    Label_souris->setText(QString::number(monde.x()) + u'\t' + QString::number(monde.y()));
    // During a drag the marker must stay on its point; choosing another would change the index
    // that marqueur_depose is about to use.
    if (marqueur->en_deplacement)
        return;
    const int k = choix_marqueur(points_gps, vue, mode, CheckBox_elastique->isChecked(), p.x(), p.y());
    // With no point to offer, the marker stays where it was last shown.
    if (k < 0)
        return;
    const enreg_point_gps &point = points_gps[std::size_t(k)];
    // Kept as a position in points_gps, so it is only meaningful for the present trace; the drop
    // and zoom handlers check its range again.
    marqueur->index = k;
    marqueur->move(vue.ecran(point.x, point.y) - QPoint(8, 8));
    marqueur->setToolTip(bulle_marqueur(k, int(points_gps.size())));
    marqueur->show();
    marqueur->raise();
}

// Clicking near another section on the map opens its sheet, as if it had been picked in the list.
// It works in sheet mode only; a beep answers the clicks it cannot use.
void Tdialogue_reprise_cartographie::Image_reprise_cartoMouseDown(QMouseEvent *evenement)
{
    using namespace u_cotyva;
    if (mode != mode_reprise::feuille_stockee || points_gps.empty() || evenement->button() == Qt::RightButton
        || !fonctions_procedures || divide <= 0) {
        QApplication::beep();
        return;
    }
    const QPoint p = evenement->position().toPoint();
    const QPoint monde = vue.monde(p.x(), p.y());
    const voie_proche proche = fonctions_procedures->voie_la_plus_proche(
        (monde.x() - limite_x) / divide, (limite_y - monde.y()) / divide, nullptr, 0, divide);
    if (!proche.noeud) {
        QApplication::beep();
        return;
    }
    // The section is read again from the file so that item_de_section can build exactly the text
    // remplit_listes put in the list, which findText then matches.
    fichier_type<enreg_section> sections;
    enreg_section lue{};
    if (!sections.ouvre(chemins::resout(dossier_annee_courante(), nom_fichier_sections))
        || !sections.lit(proche.noeud->index_enregistrement, lue)) {
        QApplication::beep();
        return;
    }
    const int k = ComboBox_fichiers_lisses->findText(item_de_section(lue));
    if (k < 0)
        return;
    ComboBox_fichiers_lisses->setCurrentIndex(k);
    ComboBox_fichiers_lissesChange();
}

// Moves the marked trace point to where the marker was dropped, converted to world coordinates.
// With the elastic box ticked, neighbouring points are re-smoothed too, and the stretch starting
// at the returned index is marked.
void Tdialogue_reprise_cartographie::marqueur_depose(QPoint centre)
{
    const int k = marqueur->index;
    if (k < 0 || k >= int(points_gps.size()))
        return;
    const bool elastique = CheckBox_elastique->isChecked();
    const int debut = depose_point(points_gps, k, vue.monde(centre.x(), centre.y()), elastique,
                                   maxi_points_lisses, calcule_bezier);
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
    // The marks come after both redraws, which would otherwise paint over them. A negative start
    // means there is no stretch to mark.
    if (elastique && debut >= 0) {
        const int taille = std::min(int(points_gps.size()), maxi_points_lisses);
        QPainter peintre(&Image_reprise_carto->image);
        marque_points_lisses(peintre, vue, std::span<const enreg_point_gps>(points_gps).subspan(std::size_t(debut), std::size_t(taille)));
        Image_reprise_carto->update();
    }
}

// Zooms in on the marked point; when vue_zoom_point gives no further view, the whole sheet is
// fitted again, so repeated right clicks eventually come back to the full view.
void Tdialogue_reprise_cartographie::marqueur_zoom()
{
    const int k = marqueur->index;
    if (k < 0 || k >= int(points_gps.size()))
        return;
    if (const auto zoom = vue_zoom_point(vue, points_gps[std::size_t(k)], Image_reprise_carto->width(),
                                         Image_reprise_carto->height()))
        vue = *zoom;
    else
        taille_fenetre();
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
}

// The tool in use is written in red and the others in black, so exactly one of the five stands out
// after each call.
void Tdialogue_reprise_cartographie::colore_outil(QPushButton *actif)
{
    for (QPushButton *b : {bouton_original, bouton_lissage_simple, bouton_lissage_bdcarto, bouton_giratoire, bouton_ecart})
        b->setStyleSheet(b == actif ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

void Tdialogue_reprise_cartographie::bouton_originalClick()
{
    if (mode == mode_reprise::feuille_stockee)
        ComboBox_fichiers_lissesChange();
    else
        ComboBox_fichiers_gpsChange();
}

void Tdialogue_reprise_cartographie::bouton_lissage_simpleClick()
{
    // After IGN smoothing (2) or the roundabout (3) the recorded trace is loaded again first.
    // After a simple smoothing (1) it is not, so a second click smooths the already smoothed trace
    // further.
    if (mode_lissage == 2 || mode_lissage == 3)
        ComboBox_fichiers_gpsChange();
    if (points_gps.empty())
        return;
    const sablier_programme sablier;
    colore_outil(bouton_lissage_simple);
    mode_lissage = 1;
    ma_gauge->show();
    lissage(points_gps, longueur_odometre, [this](int fait, int total) {
        ma_gauge->setMaximum(total);
        ma_gauge->setValue(fait);
    });
    ma_gauge->hide();
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
}

void Tdialogue_reprise_cartographie::bouton_lissage_bdcartoClick()
{
    // A new IGN smoothing after another tool starts again from the recorded trace (the reload
    // fits the view); otherwise the view is fitted to the sheet all the same: the corridor is
    // built on the map image, and what a zoom leaves outside it would be no corridor.
    const int outil_precedent = mode_lissage;
    // mode_lissage was copied first because a reload goes through change_plan, which sets it back
    // to 0. Tools 1 and 3 reload; 0 and 2 keep the trace and only refit the view, so repeated IGN
    // clicks build on each other.
    if (outil_precedent != 2 && outil_precedent != 0) {
        ComboBox_fichiers_gpsChange();
    } else if (!rangs().empty()) {
        cadre_vue();
        DESSINE_COUCHES_CARTO();
        DESSINE_COUCHE_GPS();
    }
    if (points_gps.empty())
        return;
    const sablier_programme sablier;
    colore_outil(bouton_lissage_bdcarto);
    // The radius depends on the tool used before this click, hence the saved value. After a
    // reload, rayon_couloir is already back at its initial value.
    rayon_couloir = rayon_couloir_clic(outil_precedent, rayon_couloir);
    mode_lissage = 2;
    // The corridor is worked out on a map with the same origin, scale and size as the screen
    // image, which is why the view had to be fitted before this.
    vue_carte carte{vue.origine_x, vue.origine_y, vue.metres_par_pixel, Image_reprise_carto->width(),
                    Image_reprise_carto->height()};
    ma_gauge->show();
    const resultat_lissage_ign r = lissage_ign(points_gps, longueur_odometre, u_cotyva::listes_couches_ign[1],
                                               u_cotyva::limite_x, u_cotyva::limite_y, rayon_couloir, carte, {},
                                               [this](int fait, int total) {
                                                   ma_gauge->setMaximum(total);
                                                   ma_gauge->setValue(fait);
                                               });
    ma_gauge->hide();
    // The last radius reported is kept as the base for the next IGN click; with none reported, the
    // earlier one stands.
    if (!r.rayons.empty())
        rayon_couloir = r.rayons.back();
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
    // The message waits until the result is drawn, so the user sees the trace it speaks of behind
    // the box.
    if (r.issue == issue_lissage_ign::difficile)
        boites::avertissement(message_lissage_difficile, {}, QPoint(0, 0));
    else if (r.issue == issue_lissage_ign::impossible)
        boites::information(message_lissage_impossible);
}

void Tdialogue_reprise_cartographie::bouton_giratoireClick()
{
    if (points_gps.size() < 2)
        return;
    {
        // The inner block ends sablier before the dialog opens, as pave.exec() waits for the user.
        const sablier_programme sablier;
        colore_outil(bouton_giratoire);
        mode_lissage = 3;
        const giratoire rond = met_en_giratoire(points_gps, longueur_odometre);
        // Centre and radius are kept in the window because REPOSITIONNE hands them on when the
        // sheet is saved.
        centre_giratoire = rond.centre;
        rayon_giratoire = rond.rayon;
        DESSINE_COUCHES_CARTO();
        DESSINE_COUCHE_GPS();
    }
    // The dialog gets a callback that repaints both layers, so the map behind it can be refreshed
    // while it is still open.
    Tdialogue_giratoire pave(points_gps, [this] {
        DESSINE_COUCHES_CARTO();
        DESSINE_COUCHE_GPS();
    }, this);
    pave.exec();
}

void Tdialogue_reprise_cartographie::bouton_ecartClick()
{
    // The offset applies to the sheet's own section ends.
    ComboBox_fichiers_lissesChange();
    // The reload comes before the question, so cancelling the offset still leaves the sheet as
    // read from disk, with points moved by hand put back. It also means a second offset starts
    // from the stored trace instead of adding to the first.
    if (points_gps.empty())
        return;
    const std::optional<int> ecart = choisit_ecart(this);
    if (!ecart)
        return;
    const sablier_programme sablier;
    colore_outil(bouton_ecart);
    ecarte_trace(points_gps, *ecart);
    DESSINE_COUCHES_CARTO();
    DESSINE_COUCHE_GPS();
}

// The number of points is asked for when the box is ticked, with the last choice as the starting
// value; unticking asks nothing and keeps it.
void Tdialogue_reprise_cartographie::CheckBox_elastiqueClick()
{
    if (CheckBox_elastique->isChecked())
        maxi_points_lisses = choisit_maxi_points_lisses(maxi_points_lisses, this);
}

void Tdialogue_reprise_cartographie::LISTE_RESEAUXClick()
{
    using namespace u_cotyva;
    const auto n = rangs().size();
    // The change goes to the rows in memory, limited to the count that rangs() has clamped; the
    // file changes when the sheet is saved.
    change_reseau(std::span<enreg_section>(tableau_sections).first(n), LISTE_RESEAUX->currentIndex());
}

// Carries the corrected trace and the typed name into the sheet's tables, without writing any
// file. It returns false when there are fewer than two points, no section, or a name the files
// cannot hold; in the last case a message has been shown.
bool Tdialogue_reprise_cartographie::REPOSITIONNE()
{
    using namespace u_cotyva;
    if (points_gps.size() < 2 || rangs().empty())
        return false;
    giratoire rond{centre_giratoire, rayon_giratoire};
    if (!repositionne(points_gps, longueur_odometre, mode_lissage, rond, Edit_commentaire->text(),
                      rangs_feuille{tableau_sections, tableau_commentaires, nombre_sections})) {
        boites::erreur(QStringLiteral("Le nom de la feuille contient un caractère que les fichiers ne peuvent "
                                      "pas enregistrer : la feuille garde son ancien nom et son tracé."));
        return false;
    }
    return true;
}

void Tdialogue_reprise_cartographie::bouton_sauveClick()
{
    if (rangs().empty() || points_gps.size() < 2)
        return;
    // Hiding the button also makes the image ignore mouse moves while the tables are being
    // rewritten and saved.
    bouton_original->hide();
    if (REPOSITIONNE()) {
        const resultat_sauvegarde r = SAUVEGARDE(modes_feuille::ouvrir);
        // The marker left by the save has the next opening finish it.
        if (r.issue == issue_sauvegarde::arret_programme)
            arrete_programme();
    }
    // The sheet is read back from disk whether or not the save went through, so the screen shows
    // what is really stored and the tools start from a clean state.
    bouton_originalClick();
    bouton_original->show();
}

void Tdialogue_reprise_cartographie::bouton_quitterClick()
{
    // The quit button, reject and the destructor can all arrive here for the same window; the flag
    // makes the work happen once.
    if (ferme_)
        return;
    ferme_ = true;
    marqueur->hide();
    // An automatic window applies its trace on any way out, reject included. This must come before
    // the points are cleared, as REPOSITIONNE refuses a trace of fewer than two points.
    if (reprise_automatique)
        REPOSITIONNE();
    points_gps.clear();
    // The tables of an automatic window are left filled for the code that opened it.
    if (!reprise_automatique && u_cotyva::feuille_chargee) {
        purge_tables_feuille();
        u_cotyva::nombre_sections = 0;
    }
}

// QDialog brings the Escape key and the closing of the window here, so both get the same closing
// work as the quit button.
void Tdialogue_reprise_cartographie::reject()
{
    bouton_quitterClick();
    QDialog::reject();
}

// Shows the message, then returns the window to its state before any choice: blank image, no
// points, tools and fields hidden. The file lists stay available, so the user can pick another
// entry.
void Tdialogue_reprise_cartographie::ERREUR_FICHIER(const QString &message)
{
    boites::information(message);
    // The tables of a window the save opened hold the sheet being saved: they are the save's.
    if (!reprise_automatique && u_cotyva::feuille_chargee) {
        purge_tables_feuille();
        u_cotyva::nombre_sections = 0;
    }
    marqueur->hide();
    Image_reprise_carto->image.fill(Qt::white);
    Image_reprise_carto->update();
    points_gps.clear();
    Panel_titre->setText(QStringLiteral("Reprise Cartographie"));
    Label_longueurs->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{bouton_lissage_simple, bouton_lissage_bdcarto, bouton_original,
                                                       bouton_giratoire, bouton_ecart, bouton_sauve, LISTE_RESEAUX,
                                                       Edit_commentaire})
        w->hide();
}
