#pragma once
// The printing engine: one drawing path for paper, PDF files, BMP exports and the print
// preview's pictures. It draws onto a QPainter already begun on any device (a printer, a
// QPdfWriter, a QImage) at that device's resolution, and needs no window:
//
// - print_carte(): the general map or the zoom map, re-drawn from the in-memory lists
//   (u_cotyva: liste_sections, listes_couches_ign, listes_habillage, the palettes, the
//   frame, trait_fin) at the target's resolution;
// - print_image(): one picture of the preview page (logos, rose, statistics, the title,
//   whose text is re-drawn at full resolution);
// - imprime_fenetre(): a window described as a list of items to draw (labels, lists,
//   shapes, pictures), never walked widget by widget;
// - print_tableau_listing(): a listing table over as many pages as it needs, the header row
//   repeated at the top of each page.
//
// Positions handed to the engine are in source pixels (the preview page's or the window's);
// `scale` turns them into output pixels. Between polylines, rows and pages the engine asks
// `cible::continuer`, which may process window events and answers false once the user has
// aborted: the operation then stops and returns false.
//
// A target of fewer than 3 colours (a monochrome printer) gets every text in black.

#include "core/carte_zoom.h"
#include "core/configuration_base.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPen>
#include <QBrush>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace impression {

// Output mode: the printer, a bitmap at export or statistics resolution, the preview's
// on-screen map picture (every map pen 1 pixel wide).
enum class mode_sortie { imprimante = 0, bitmap = 1, apercu = 2 };

// A polyline of the printed map holds at most this many points.
inline constexpr int points_max_impression = 1496;

// The warning of a zoom map that cannot be clipped; the zoom map is then left out.
inline const QString message_zoom_non_imprimable =
    QStringLiteral("Super Zoom non imprimable, diminuez sa taille ");

// Where the engine draws.
struct cible
{
    QPainter *peintre = nullptr;  // begun on the device by the caller, who ends it
    mode_sortie mode = mode_sortie::bitmap;
    int largeur_sortie = 0;       // HORZRES for a printer, the bitmap's width otherwise
    int hauteur_sortie = 0;       // VERTRES: the page height the listing paginates on
    int nombre_couleurs = 256;    // below 3: monochrome, texts in black
    // Starts a new page (printers, PDF); false when it failed. Without one, a listing
    // stays on its first page.
    std::function<bool()> nouvelle_page;
    // Called between polylines, rows and pages: false stops the operation (the user aborted).
    std::function<bool()> continuer;
};

// A target over a picture the painter is begun on: its width and height are the output's.
cible cible_image(QPainter &peintre, const QImage &image, mode_sortie mode, int nombre_couleurs = 256);

// ---- the map -----------------------------------------------------------------------------

enum class genre_carte { generale = 1, zoom = 7 };

// The page object a map is drawn for.
struct carte_a_imprimer
{
    genre_carte genre = genre_carte::generale;
    double ratio = 3.0;   // of the page object
    QSize naturelle;      // its natural size: maxix x maxiy, or the zoom image's size
    drapeaux_couches couches{}; // the shown layers of that map (couche:: order)
    // Zoom map only: its view, the pen width of its last section polyline on screen, and
    // the zoom object's shown width on the page (preview pixels).
    vue_zoom vue;
    int epaisseur_crayon_zoom = 2;
    int largeur_objet_zoom = 0;
};

// A point of the map (map-relative metres) placed on the output, for a map object at
// (x, y) on the page and `scale` output pixels per page pixel.
struct placement_carte
{
    genre_carte genre = genre_carte::generale;
    double x = 0.0, y = 0.0;
    double scale = 1.0;
    double ratio = 1.0;
    std::int32_t divide = 1;
    vue_zoom vue;

    QPoint operator()(std::int32_t mx, std::int32_t my) const;
};

// One polyline of joined sections: its points on the output, and the palette index and
// pen width of its last section.
struct polyligne_sections
{
    std::vector<QPoint> points;
    std::uint8_t indice_couleur = 0;
    std::uint8_t epaisseur = 0;
};

// Joins consecutive sections into polylines: a section continues the current one while its
// start equals the previous end (metres, exactly), its colour index is the same and the
// polyline holds at most 1495 points; each section adds its end point. Points that repeat
// the one before on the output are dropped, and a polyline left with one point is not
// handed on. `sortie` receives each polyline; it returns false to stop.
bool joint_sections(std::span<const maillon_section> noeuds, const placement_carte &place,
                    const std::function<bool(const polyligne_sections &)> &sortie);

// ---- windows as items --------------------------------------------------------------------

// One thing to draw of a window, at its place in the window's client area (pixels).
struct element_fenetre
{
    enum class genre { libelle, liste, forme, image };
    genre type = genre::libelle;
    QRect rect;
    bool visible = true;
    QFont fonte;
    QColor couleur_fond = Qt::white; // a label's or a list's colour
    QColor couleur_texte = Qt::black;
    // Label: its caption and alignment (left, right or centre).
    QString texte;
    Qt::Alignment alignement = Qt::AlignLeft;
    // List: its lines and the colour of each (couleur_texte for a missing one); a single
    // border takes the list's colour.
    QStringList lignes;
    std::vector<QColor> couleurs_lignes;
    bool bordure_simple = false;
    // Shape: printed as a rectangle with its pen (width in window pixels) and brush.
    QPen crayon = QPen(Qt::black);
    QBrush brosse = QBrush(Qt::white);
    // Picture (a chart painted at twice its size, a prepared picture): stretched to rect.
    QImage image;
};

struct fenetre_a_imprimer
{
    QSize taille_client;             // pixels
    QColor couleur = Qt::white;      // its background
    QPoint defilement;               // scroll positions, added to every place
    std::vector<element_fenetre> elements; // in drawing order
};

// ---- works labels ------------------------------------------------------------------------

// A works label's quote grid as the panel shows it: its shown rows only.
struct grille_etiquette
{
    QRect rect;                 // in its panel, pixels
    std::vector<int> largeurs;  // column widths, each with its grid line
    std::vector<int> hauteurs;  // heights of the rows shown, each with its grid line
    QFont fonte;
    QColor couleur_fixe = QColor(255, 255, 0); // row 0 and column 0
    std::vector<QStringList> cellules;         // the rows shown
};

struct etiquette_a_imprimer
{
    QRect rect;             // the panel on the map picture, pixels (scroll included)
    bool avec_voie = false; // leader lines only for a label whose road is known
    QPoint debut, fin;      // works start and end points, map-relative metres
    std::vector<element_fenetre> libelles; // title, number, totals, amounts: places in the panel
    std::optional<grille_etiquette> grille;
};

// The labels laid over the map object of the page.
struct etiquettes_sur_carte
{
    double x = 0.0, y = 0.0; // the map object's top-left corner on the page
    double ratio = 1.0;      // map pixels per page pixel (the map object's ratio)
    std::int32_t divide = 1; // metres per map pixel
    std::vector<etiquette_a_imprimer> etiquettes;
};

// ---- the listing table -------------------------------------------------------------------

struct tableau_listing
{
    QPoint position;             // the grid's Left and Top in its dialog: the first page's margins
    std::vector<int> largeurs;   // column widths, pixels
    int hauteur_ligne = 18;      // pixels, every row
    int epaisseur_grille = 1;
    int lignes_fixes = 1;
    QFont fonte;
    std::vector<QStringList> cellules; // rows; a row may hold fewer cells than columns
};

// The table printed as if it were at least this wide: a narrow table is not stretched.
inline constexpr int largeur_mini_listing = 650;

// Rows of each page: row 0 opens every page after the first, and a page break happens only
// when another row follows, so no page holds the header alone.
std::vector<std::vector<int>> pagine_listing(const tableau_listing &t, int largeur_sortie,
                                             int hauteur_sortie);

// ---- the engine --------------------------------------------------------------------------

class moteur_impression
{
public:
    explicit moteur_impression(cible c);

    const cible &sortie() const { return cible_; }
    double scale() const { return scale_; }
    bool monochrome() const { return cible_.nombre_couleurs < 3; }

    // Sets the painter's font to the largest point size, counted up from 1, at which `texte`
    // fits `rect` (width and height); at least 1. Returns that size.
    int ajuste_texte(const QString &texte, const QRect &rect);

    // Paints `rect` white, then stretches `image` into it.
    void imprime_bitmap(const QImage &image, const QRect &rect);

    // The map object at (x, y) on a page `largeur` pixels wide (preview pixels). The zoom
    // map is clipped to its object and framed; a clip beyond what the device can hold shows
    // the warning and draws nothing. false when aborted.
    bool print_carte(double x, double y, const carte_a_imprimer &carte, int largeur);

    // Picture of `taille` (its shown size on the page) at (x, y) of a page `largeur_page`
    // pixels wide.
    void print_image(int x, int y, const QImage &image, QSize taille, int largeur_page);
    // The title: its picture, then a yellow box with the text at the largest font that
    // fits the box's width.
    void print_titre(int x, int y, const QString &titre, QSize taille, int largeur_page);

    // The whole window at (x, y) of a page `largeur` pixels wide, with a black frame when
    // `cadre`. false when aborted.
    bool imprime_fenetre(int x, int y, bool cadre, const fenetre_a_imprimer &fenetre, int largeur);

    // The works labels over the map object on a page `largeur` pixels wide: the leader
    // lines of every label first, then each label's silver box with its texts and quote,
    // all at the map's scale.
    void imprime_etiquettes(const etiquettes_sur_carte &etiquettes, int largeur);

    // The table over as many pages as it needs (printers and PDF). false when aborted or
    // when a new page could not be started.
    bool print_tableau_listing(const tableau_listing &t);

private:
    bool continuer() const;
    QColor texte(const QColor &c) const { return monochrome() ? QColor(Qt::black) : c; }
    QRect vers_sortie(const QRect &source, int x, int y, QPoint defilement) const;
    void print_label(const element_fenetre &e, const QRect &r);
    void print_list(const element_fenetre &e, const QRect &r);
    void print_shape(const element_fenetre &e, const QRect &r);
    void print_un_tableau(const grille_etiquette &g, QPoint origine);
    bool dessine_couches_carte(const carte_a_imprimer &carte, const placement_carte &place);
    void ecrit_textes_carte(const carte_a_imprimer &carte, const placement_carte &place, int type);
    bool dessine_sections_carte(const carte_a_imprimer &carte, const placement_carte &place, int largeur);
    void imprime_ligne_listing(const tableau_listing &t, int r, double scale, int decalage);

    cible cible_;
    double scale_ = 1.0;
};

// ---- whole documents ---------------------------------------------------------------------

// How a document went: drawn and written, stopped by the user (nothing written), or failed
// with the message to show (nothing written either).
struct issue_document
{
    bool faite = false;
    std::optional<QString> erreur;
};

// Draws a document into the PDF file `chemin`, on pages of `page` at `resolution` dots per
// inch: `dessine` receives an engine in printer mode whose target starts new pages. The file
// is written whole, through a temporary file and a rename, or not at all.
issue_document ecrit_pdf(const QString &chemin, const QPageLayout &page, int resolution,
                         const QString &titre, int nombre_couleurs,
                         const std::function<bool()> &continuer,
                         const std::function<bool(moteur_impression &)> &dessine);

// Writes `image` as the BMP picture file `chemin`, whole, through a temporary file and a
// rename, or not at all: false then.
[[nodiscard]] bool ecrit_bmp(const QString &chemin, const QImage &image);

// The message of a file that could not be written.
QString message_ecriture_impossible(const QString &chemin);

} // namespace impression
