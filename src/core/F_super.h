#pragma once
// The zoom map window: a stay-on-top window showing a part of the open base at a chosen
// magnification of the general map (core/carte_zoom.h draws it). Created once at start and
// kept until "Quitter". What a click does depends on mode_zoom: it is passed to the queries
// window (1), picks a road sheet for the sheets dialog (2), or is left to the dressing editor
// (3); after an opening (-1) the map is only shown. The field-entry window draws the
// vehicle's track on the overlay Label_image_brouillon.
//
// The windows that use it come later than it: what it needs from them goes through the
// std::function members below, each of which may stay empty.

#include "core/carte_zoom.h"
#include "core/image_souris.h"

#include <QByteArrayView>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QScreen;
class QToolButton;

// Results of a modal run of the window (the sheets dialog's pick): a confirmed pick, the
// quit button.
inline constexpr int resultat_zoom_oui = 6;
inline constexpr int resultat_zoom_ok = 1;

// Values of mode_zoom.
namespace mode_zoom_carte {
inline constexpr std::int32_t apres_ouverture = -1; // no click action
inline constexpr std::int32_t plan_requetes = 1;
inline constexpr std::int32_t choix_feuille = 2;
inline constexpr std::int32_t habillage = 3;
} // namespace mode_zoom_carte

// Image cursors (platform/curseurs.h) and the tags of the cursor buttons.
inline constexpr int curseur_selection = 1;
inline constexpr int curseur_deplacement = 2;

inline const QString bulle_curseur1 = QStringLiteral("Selection");
inline const QString bulle_curseur2 = QStringLiteral("Déplace");
inline const QString bulle_zoom_plus = QStringLiteral("Zoom +");
inline const QString bulle_zoom_moins = QStringLiteral("Zoom -");
inline const QString bulle_nom_feuilles = QStringLiteral("Liste nom feuilles");
inline const QString bulle_couches = QStringLiteral("Contrôle des couches");
inline const QString bulle_quitter = QStringLiteral("Ferme fenêtre");

// Width of the right-hand toolbar and of the sheet list, pixels.
inline constexpr int largeur_barre_zoom = 35;
inline constexpr int largeur_liste_feuilles = 241;

// The map: shows `bitmap` and hands its mouse events to the window.
class t_image_zoom : public t_image_souris
{
    Q_OBJECT

public:
    explicit t_image_zoom(QWidget *parent = nullptr);

    // The picture every redraw draws into; its size is the window's image size.
    QImage bitmap;

protected:
    const QImage &image() const override { return bitmap; }
};

// The overlay: transparent, disabled, over the whole map, letting the mouse through to it.
// Other windows draw on canevas() (transparent where nothing is drawn), then call update().
class t_calque_brouillon : public QWidget
{
    Q_OBJECT

public:
    explicit t_calque_brouillon(QWidget *parent = nullptr);

    // ARGB32 premultiplied, the map's size; emptied when the size changes.
    QImage &canevas() { return canevas_; }
    // Back to transparent.
    void efface();
    // Takes `taille` (the map's), the canvas with it.
    void adapte(QSize taille);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QImage canevas_;
};

class Tfenetre_super_zoom : public QDialog
{
    Q_OBJECT

public:
    explicit Tfenetre_super_zoom(QWidget *parent = nullptr);
    ~Tfenetre_super_zoom() override;

    t_image_zoom *Image_zoom = nullptr;
    QLabel *Label_info_bulle = nullptr; // light green, hidden until a sheet is under the mouse
    t_calque_brouillon *Label_image_brouillon = nullptr;
    QFrame *barre_outils = nullptr;
    QToolButton *bouton_curseur1 = nullptr; // tag 1
    QToolButton *bouton_curseur2 = nullptr; // tag 2
    QToolButton *bouton_zoom_plus = nullptr;
    QToolButton *Bouton_zoom_moins = nullptr;
    QToolButton *bouton_cherche_nom_feuilles = nullptr;
    QToolButton *bouton_couches = nullptr;
    QToolButton *bouton_quitter = nullptr;
    // The sheet labels, sorted; shown while bouton_cherche_nom_feuilles is down.
    QListWidget *ListBox_nom_feuille = nullptr;

    // Screen pixels per general-map pixel; each opening sets divide / 3 (3 metres a pixel).
    double zoom = 1.0;
    // The general-map pixel at the middle of the image.
    std::int32_t centre_x = 0;
    std::int32_t centre_y = 0;
    std::int32_t largeur_image = 0;
    std::int32_t hauteur_image = 0;
    // Screen position of map point (0, 0), pixels per metre and line factor of the last
    // redraw.
    std::int32_t decalage_x = 0;
    std::int32_t decalage_y = 0;
    double pixels_par_metre = 0.0;
    double facteur_trait = 0.7;
    std::int32_t mode_zoom = mode_zoom_carte::apres_ouverture;
    // The section picked last (nullptr: none) and its record; they are the answer of
    // voie_la_plus_proche when nothing lies near a click.
    const maillon_section *section_choisie = nullptr;
    std::int32_t index_choisi = 0;
    // List positions in liste_sections of the sections drawn by the last redraw, ascending.
    std::vector<std::uint32_t> liste_visible;
    bool zoom_change = false;
    bool glisse = false;
    QPoint point_depart;
    // A copy of the map taken when a drag starts, moved under the mouse while it lasts.
    QImage image_glisse;
    // Written and read only by the field-entry window.
    std::int32_t gauche_memorisee = 0;
    std::int32_t haut_memorise = 0;
    // Tag of the cursor button down: 1 selection, 2 move.
    int curseur_image = curseur_selection;
    // Mode 3: the dressing layer being edited (type_habillage), whose box the layer dialog
    // disables; 0 for none.
    int couche_habillage_editee = 0;

    // ---- what the later windows plug in ------------------------------------------------
    // Mode 1, left click: the queries window's map click, with the general-map pixel.
    std::function<void(QWidget *source, Qt::MouseButton bouton, QPoint pixel)> clic_plan_requetes;
    // The world position under the mouse as "X<tab>Y" (the queries window's Label_souris).
    std::function<void(const QString &)> affiche_position_souris;
    // The queries window's map area on the screen while that window is shown.
    std::function<std::optional<QRect>()> zone_plan_requetes;
    // Mode 1, after each redraw: brings a shown legend window over the map.
    std::function<void()> legende_au_premier_plan;
    // Mode 3, after each redraw: the dressing editor repositions its texts, told whether
    // the zoom changed since the last time.
    std::function<void(bool zoom_change)> repositionne_habillage;
    // While set, drawn over the map at each redraw (the listing's row in red): what a window
    // shows on the map stays there whatever redraws it, the window manager's framing and a
    // resize included.
    std::function<void(QPainter &peintre)> dessine_par_dessus;

    // The view of the fields above.
    vue_zoom vue() const;

    // ---- entry points of the other windows ---------------------------------------------
    // Zoom button: tag 1 "Zoom +", tag 2 "Zoom -".
    void ZoomClick(int tag);
    // Centres the map on general-map pixel (cx, cy), rebuilds the visible list and redraws.
    void selection_sections_visibles(std::int32_t cx, std::int32_t cy);
    void DESSINE_SECTIONS_VISIBLES();
    // Colours sheet `feuille` of road `voie` with palette index `couleur` from record
    // `enregistrement` on (u_cotyva::fichier_sections, opened for the call when closed),
    // makes that record's section the picked one, brings it into view and redraws.
    void DESSINE_EN_COULEUR_FEUILLE(std::int32_t enregistrement, QByteArrayView voie, int couleur,
                                    QByteArrayView feuille);
    // What an opening sets: mode -1, zoom divide / 3 and its buttons, the centre, no picked
    // section. The caller then calls selection_sections_visibles.
    void initialise_ouverture(std::int32_t cx, std::int32_t cy);
    // Fills the sheet list from u_cotyva::liste_feuilles.
    void remplit_liste_feuilles();
    // "Zoom +" and "Zoom -" enabled as the zoom allows.
    void met_a_jour_boutons_zoom();

    // ---- handlers ----------------------------------------------------------------------
    void bouton_curseurClick(int tag);
    void bouton_quitterClick();
    void bouton_cherche_nom_feuillesClick();
    void bouton_couchesClick();
    void ListBox_nom_feuilleClick();
    // Mouse on the image, in image pixels.
    void Image_zoomMouseDown(Qt::MouseButton bouton, QPoint position);
    void Image_zoomMouseMove(QPoint position);
    void Image_zoomMouseUp(Qt::MouseButton bouton, QPoint position);

    // Escape does not close the window.
    void reject() override;
    void setVisible(bool visible) override;

    // While the queries window is shown, the frame is kept below its toolbar, on the screen;
    // also called by the queries window once a window manager has placed it.
    void garde_sous_barre_requetes();

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void moveEvent(QMoveEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void cree_composants();
    // Two thirds of `ecran` each way: the size the window first opens at.
    static QSize premiere_taille(const QScreen *ecran);
    // The size given at start, until the first showing.
    std::optional<QSize> taille_de_depart_;
    QToolButton *cree_bouton(const QString &nom, const QIcon &image, const QString &bulle);
    // The three buttons of which at most one is down.
    void releve_groupe_sauf(QToolButton *bouton);
    // Bitmap and overlay at the image's size.
    void adapte_bitmap();
    // Offsets, pixels per metre and line factor from zoom, centre and image size.
    void calcule_vue();
    bool liste_avec_selection() const;
    // Mode 2: the sheet nearest to general-map pixel `pixel`, highlighted and offered.
    void choisit_feuille(QPoint pixel);
};

// The one zoom window, created by main() and living until "Quitter".
extern Tfenetre_super_zoom *fenetre_super_zoom;
