#pragma once
// The page composer of the print preview, without its window: the page sized from the
// printer's page, the eight page objects with their natural sizes and ratios, their re-fit
// to the page, the map scale typed in metres per printed centimetre, the drags that move and
// resize objects, and the layout kept per base in configur.ini [APERCU].
//
// Units: every position and size here is in dialog pixels (the composing area is 640 x 480,
// the page white inside it); a ratio is natural size / shown size, so a larger ratio is a
// smaller object. Printer measures are the device's: pixels of its printable width and
// height, millimetres of that width.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class fichier_ini;

// Page objects by their number (Tag).
namespace objet_page {
inline constexpr int carte = 1;
inline constexpr int m_oeuvre = 2;      // logo_m_oeuvre.bmp
inline constexpr int departement = 3;   // departem.bmp
inline constexpr int logo = 4;          // logo.bmp
inline constexpr int statistiques = 5;  // chart, legend or a prepared picture
inline constexpr int rose_des_vents = 6; // compass rose and scale caption
inline constexpr int carte_zoom = 7;
inline constexpr int titre = 8;
inline constexpr int nombre = 8;
} // namespace objet_page

// The designed page and the composing area around it.
inline constexpr int largeur_page_dessin = 473;
inline constexpr int hauteur_page_dessin = 409;
inline constexpr int haut_zone_page = 40; // the page starts this far below the dialog's top
inline constexpr int largeur_zone_page = 640;
inline constexpr int hauteur_zone_page = 480;

// Ratio limits: the objects re-fitted to the page stop shrinking at 10, a drag at 20; the
// map's ratio stays within 1..10 when it is set from a scale.
inline constexpr double pas_ratio = 0.08;
inline constexpr double ratio_maxi_ajustement = 10.0;
inline constexpr double ratio_maxi_glisse = 20.0;
inline constexpr double ratio_mini_carte = 1.0;
inline constexpr double ratio_maxi_carte = 10.0;
// The bottom-right corner of an object, this many pixels each way, resizes it.
inline constexpr int coin_redimensionnement = 10;

// The compass rose's own picture, and the zoom map's frame drawn on its copy.
inline constexpr QSize taille_rose_des_vents{180, 220};
inline constexpr int hauteur_titre = 13;

// What the printer says of its page.
struct mesures_imprimante
{
    int horzres = 0;              // printable width, device pixels
    int vertres = 0;              // printable height, device pixels
    double horzsize_mm = 0.0;     // printable width, millimetres
    int nombre_couleurs = 256;    // below 3: a monochrome device
};

// The page in the dialog: k device pixels per dialog pixel, and its rectangle.
struct page_apercu
{
    int k = 1;
    QRect rect{0, haut_zone_page, largeur_page_dessin, hauteur_page_dessin};

    int droite() const { return rect.x() + rect.width(); } // the right edge, exclusive
    int bas() const { return rect.y() + rect.height(); }
};

// k is the smallest integer from 1 up for which Trunc(horzres / k) <= 473, then, from that
// k on, the smallest for which Trunc(vertres / k) <= 409; the page is Round(horzres / k) x
// Round(vertres / k), centred in 473 across and in 409 down 40 pixels from the top. A
// device that reports no size gets the designed page.
page_apercu dimensionne_page(int horzres, int vertres);

// The four masks that hide what lies outside the page: top, left, right, bottom.
std::array<QRect, 4> masques_page(const page_apercu &page);

struct objet_apercu
{
    QPoint position;     // Left, Top
    QSize naturelle;     // the picture's own size, pixels
    double ratio = 1.0;
    bool visible = true;

    // Round(natural size / ratio), width and height alike.
    QSize taille() const;
    QSize taille_au_ratio(double r) const;
    QRect rect() const { return {position, taille()}; }
};

// Default place and ratio of objects 1..7; the rose has no default place (it stays where
// the form put it) and the title neither place nor ratio.
struct defaut_objet
{
    const char16_t *cle; // its "APERCU" key
    std::optional<QPoint> position;
    double ratio;
};
const defaut_objet &defaut_de(int numero);

// The eight objects, [numero - 1].
struct presentation_apercu
{
    std::array<objet_apercu, objet_page::nombre> objets;

    objet_apercu &objet(int numero) { return objets[std::size_t(numero - 1)]; }
    const objet_apercu &objet(int numero) const { return objets[std::size_t(numero - 1)]; }
};

// Places of the rose and the title as the form was designed.
inline constexpr QPoint position_dessin_rose{320, 360};
inline constexpr QPoint position_dessin_titre{230, 90};

// Puts objects 1..5 and 7 back to their default place and ratio; the rose and the title
// stay where they are.
void presentation_par_defaut(presentation_apercu &p);

// Re-fits object `o` to the page (objects 2..7): a ratio of 0 becomes 1; an object not
// strictly inside the page along an axis goes to the page's edge on that axis; then it is
// shrunk in steps of 0.08 while it is wider or higher than the page or overhangs its right
// or bottom edge, until the ratio reaches 10. Returns the new ratio (the position is moved
// in `o`).
double repositionne(objet_apercu &o, const page_apercu &page);

// Metres on the ground per printed centimetre for a map shown at `ratio`:
// Round(10 x divide x ratio x page width / horzsize). 0 when the printer or the base gives
// no size.
std::int64_t echelle_carte(std::int32_t divide, double ratio, const page_apercu &page,
                           double horzsize_mm);
// The map ratio for `metres_par_cm`, the inverse of echelle_carte(), held within 1..10.
double ratio_pour_echelle(std::int64_t metres_par_cm, std::int32_t divide,
                          const page_apercu &page, double horzsize_mm);

// A typed scale applied to the map: the text is read as a whole number (anything else, or
// below 1, counts as 1); the map takes the ratio of that scale, within 1..10, keeping its
// centre. Returns the scale actually obtained, for the edit.
std::int64_t applique_echelle(objet_apercu &carte, const QString &texte, std::int32_t divide,
                              const page_apercu &page, double horzsize_mm);

// ---- mouse drags -------------------------------------------------------------------------

struct glisse_objet
{
    int numero = 0;
    bool redimensionne = false;
    QRect rect;       // the drag rectangle, dialog pixels
    QPoint dernier;   // last mouse position (any fixed frame: only differences count)
    double ratio = 1.0;
};

// A press at `souris` (relative to the object) starts a resize in its bottom-right corner
// (except for the title), a move elsewhere.
glisse_objet debute_glisse(int numero, const objet_apercu &o, QPoint souris);
// A move of the mouse to `souris` while the left button alone is held: the rectangle moves
// within the page (the map anywhere), or the ratio changes by one step (growing only while
// the object still fits strictly inside the page, except the map; shrinking up to 20; the
// map never below 1).
void poursuit_glisse(glisse_objet &g, const objet_apercu &o, const page_apercu &page,
                     QPoint souris);
// Mouse up: the object takes the rectangle and the ratio.
void termine_glisse(const glisse_objet &g, objet_apercu &o);

// ---- configur.ini [APERCU] ---------------------------------------------------------------

inline constexpr QStringView section_apercu = u"APERCU";
inline constexpr QStringView cle_orientation = u"orientation";
inline constexpr QStringView cle_echelle = u"Echelle";

// "Left,Top,Round(ratio x 100)" of object `numero` (1..7), or nothing when the key is
// missing or does not hold three numbers with a ratio above 0 (the object keeps its place).
struct position_lue
{
    QPoint position;
    double ratio = 1.0;
};
std::optional<position_lue> lit_position_objet(const fichier_ini &configur, int numero);
// true: portrait ("1"); any other value, landscape; nothing when the key is missing.
std::optional<bool> lit_orientation_portrait(const fichier_ini &configur);
// The stored scale: its first comma field when it is a whole number above 0.
std::optional<std::int64_t> lit_echelle(const fichier_ini &configur);

// Writes "orientation", the seven object keys and, when `echelle` is given, "Echelle"; the
// message to show when the file cannot be written.
[[nodiscard]] std::optional<QString> enregistre_presentation(const QString &chemin_configur,
                                                             bool portrait,
                                                             const presentation_apercu &p,
                                                             std::optional<QString> echelle);

// Sizes of the BMP export, factor (t + 1) x 0.5 of the page for item t = 1..6.
QSize taille_export_bmp(const page_apercu &page, int t);
QString libelle_export_bmp(const page_apercu &page, int t);
