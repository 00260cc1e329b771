#pragma once
// The text-dressing editor's model: the objects of one dressing layer (commune, place and
// road names, symbols) as the editor places them over the zoom map, their boxes and
// drawing, the reading and the save of the layer file, and the layer font keys.
//
// Units: "world" positions are metres of the base's projection (X east, Y north); "screen"
// positions are pixels of the zoom map's image. Rounding of reals is to the nearest integer,
// halves to even.
//
// A layer holds at most nombre_max_objets_habillage objects on screen. Records of a file
// beyond that are not shown but kept: the save writes them back after the shown objects,
// unchanged, so that an editor session never loses what it could not show.

#include "base/fichiers_couches.h"
#include "base/palette_couleurs.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class t_fonctions_procedures;

// ---- texts ----------------------------------------------------------------------------------

inline const QString message_limite_etiquettes = QStringLiteral("Limité à 1400 etiquettes");
inline const QString question_sauvegarde_habillage =
    QStringLiteral("Sauvegarder modifications objets texte ?");
inline const QString bulle_double_clic_symbole = QStringLiteral("Double clic pour modifier");
// Window titles of layers 1..4.
inline const std::array<QString, nombre_types_habillage> titres_habillage{
    QStringLiteral("Habillage texte Communes"), QStringLiteral("Habillage texte Lieux dits"),
    QStringLiteral("Habillage texte Voies"), QStringLiteral("Habillage texte Symboles")};

// Characters the text field takes; a record holds up to capacite_texte_habillage bytes.
inline constexpr int longueur_max_saisie_habillage = 25;
inline constexpr int capacite_texte_habillage = 27;

// ---- screen and world ---------------------------------------------------------------------

// The zoom map's view as the editor places its objects.
struct placement_habillage
{
    QPoint origine;        // screen position of world point (limite_x, limite_y)
    double echelle = 1.0;  // screen pixels per metre
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;

    // round((X - limite_x) * s) + ox, round((limite_y - Y) * s) + oy
    QPoint ecran(std::int32_t X, std::int32_t Y) const;
    // round((sx - ox) / s) + limite_x, round((oy - sy) / s) + limite_y
    QPoint monde(QPoint ecran) const;
};

// ---- objects --------------------------------------------------------------------------------

// One object of the layer, as the editor shows it.
struct objet_habillage
{
    std::int32_t index = 0;      // slot 1..1400
    std::int32_t angle = 0;      // tenths of a degree, counter-clockwise
    QByteArray texte;            // Windows-1252 bytes, at most capacite_texte_habillage
    std::uint8_t couleur = 0;    // palette index, symbols layer only
    std::uint16_t taille = 0;    // symbol size before zoom; 0: the layer font's height
    std::int32_t X = 0;          // world position of the anchor
    std::int32_t Y = 0;
    bool efface = false;         // erased: no longer shown nor saved
    // Screen state: the anchor lies inside the zoom map (painting does nothing otherwise);
    // the box (Left, Top, width, height) and the anchor's place inside it.
    bool visible_carte = true;
    QRect boite;
    std::int32_t decalage_x = 0;
    std::int32_t decalage_y = 0;
    QFont fonte; // the font of the last box computation
    QSize taille_texte; // the text's own width and height at that font, pixels
    QColor couleur_texte;

    QPoint ancre() const { return boite.topLeft() + QPoint(decalage_x, decalage_y); }
};

objet_habillage objet_depuis_enreg(const enreg_habillage &e, std::int32_t index);
// The record of `o`, its reserve zero, its text cut to capacite_texte_habillage bytes.
enreg_habillage enreg_depuis_objet(const objet_habillage &o);
// Shown and holding something other than nothing or one blank.
bool objet_a_enregistrer(const objet_habillage &o);

// What the objects' fonts and colours are built from.
struct style_habillage
{
    int type = type_habillage::communes;
    QFont fonte;                // the font dialog's font: face, pixel height, styles
    QColor couleur = Qt::black; // its colour: layers 1 to 3
    double coefficient = 1.0;   // the chosen coefficient
    double zoom = 1.0;          // the zoom map's zoom factor
    palette couleurs{};         // copie_palette_couleurs: symbols
};

// The object's font: the dialog's face and styles, bold as weight 900, at
// round(coefficient * taille) pixels when taille is not 0, else at round(coefficient * the
// dialog font's height), that height taken as 1 when 0.
QFont fonte_objet(const style_habillage &style, int taille);

// Box, anchor offsets, font and colour of `o` for its current text and angle. A symbol
// without text grows its size until two "A" reach 50 pixels (up to size 1000).
void calcule_encombrement(objet_habillage &o, const style_habillage &style,
                          const t_fonctions_procedures &outils);

// Places `o` at its world position: when the anchor falls inside the zoom map (0..largeur,
// 0..hauteur) the box is set around it (recomputed first when `refaire` or never computed),
// otherwise visible_carte turns false and the box stays where it was.
void place_objet(objet_habillage &o, const placement_habillage &placement, QSize carte,
                 bool refaire, const style_habillage &style, const t_fonctions_procedures &outils);

// Draws `o` (shown, inside the map) at its box: the turned text at its anchor, the box as a
// dotted black outline.
void dessine_objet(QPainter &peintre, const objet_habillage &o);

// Position in `objets` of the drawn object under `point`: the topmost one whose text covers
// it, else the topmost one whose box holds it (boxes are wide and overlap, texts seldom do);
// -1 when none.
int objet_sous(const std::vector<objet_habillage> &objets, QPoint point);

// The font of the layer after a zoom: `chargee` (the layer's configur.ini font) at the
// height shown so far scaled from the old to the new scale (1 when that gives 0), with the
// colour, face and styles the editor shows. Styles come from the editor, not the file: a
// style removed in the font dialog stays removed.
struct fonte_affichee
{
    int hauteur = 1;
    QColor couleur = Qt::black;
    QString nom;
    std::array<bool, 4> styles{}; // bold, italic, underline, strike-out
};
QFont fonte_apres_zoom(const QFont &chargee, const fonte_affichee &affichee,
                       double ancienne_echelle, double nouvelle_echelle);
fonte_affichee fonte_montree(const QFont &fonte, const QColor &couleur);

// ---- the layer file -------------------------------------------------------------------------

struct couche_habillage
{
    int type = type_habillage::communes;
    std::vector<objet_habillage> objets; // slot i + 1 at position i
    // Records of the file after the 1400th: not shown, written back as they were read.
    std::vector<enreg_habillage> suite;
};

struct lecture_couche_habillage
{
    std::optional<QString> erreur;  // the file could not be created or read
    bool limite_atteinte = false;   // more than 1400 records: show message_limite_etiquettes
};

// Reads dressing layer `type` of `dossier_annee` (created empty when missing) into `couche`.
[[nodiscard]] lecture_couche_habillage lit_couche_habillage(const QString &dossier_annee, int type,
                                                            couche_habillage &couche);

// The records a save writes: each object to save, in slot order, its position snapped to
// its anchor's pixel at `placement`, then the kept records past the 1400th. `progression`
// is told every tenth slot, with the slot.
std::vector<enreg_habillage>
enregistrements_habillage(couche_habillage &couche, const placement_habillage &placement,
                          QSize carte, const style_habillage &style,
                          const t_fonctions_procedures &outils,
                          const std::function<void(int slot)> &progression = {});


// Writes dressing layer `type` of `dossier_annee` (its records `objets`) and the layer's keys
// `fonte` and `coeff_fonte` in configur.ini at `chemin_configur` together, so that the layer
// never shows in another font than its own: both files are complete on the disk, then
// replaced under the replacement marker of configur.ini's folder (the base's folder, which
// holds the year folder), which the next opening finishes if the run is cut short. The
// message naming the file when one cannot be written; both files are then as they were.
[[nodiscard]] std::optional<QString> ecrit_couche_et_fonte(const QString &dossier_annee, int type,
                                                           std::span<const enreg_habillage> objets,
                                                           const QString &chemin_configur, const QFont &fonte,
                                                           const QColor &couleur, double zoom,
                                                           QStringView coefficient);

// "n/1400" and the save's "p%".
QString texte_compteur(qsizetype nombre);
QString texte_progression(int slot, qsizetype nombre);
