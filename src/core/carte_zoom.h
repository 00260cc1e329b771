#pragma once
// The zoom map's drawing: a part of the open base at a chosen magnification of the general
// map, drawn from the in-memory lists (core/listes_carte.h) onto any QPainter or QImage. The
// zoom window keeps the view and forwards to these functions; tests and the benchmark call
// them without a window.
//
// Only what the view shows is walked: the layer segments through each layer's grid, the
// sections through the section list's grid, both kept in list order so that polylines are
// joined as they would be over the whole list. A list without an up-to-date grid is walked
// whole, with the same result.
//
// Units: "metres" are the lists' map-relative metres (x = X - limite_x, y = limite_y - Y);
// "general-map pixels" are metres div divide; "screen pixels" are the zoom image's.

#include "base/enreg_section.h"
#include "base/palette_couleurs.h"
#include "core/configuration_base.h"
#include "core/listes_carte.h"
#include "core/trace_couches.h"
#include "platform/fichier_type.h"

#include <QByteArrayView>
#include <QImage>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QPainter;
class t_fonctions_procedures;

// "Zoom +" doubles the zoom only below zoom_maxi, "Zoom -" halves it only above zoom_mini.
inline constexpr double zoom_maxi = 20.0;
inline constexpr double zoom_mini = 0.7;
// A section is visible when one of its ends lies in the image widened by this many screen
// pixels on every side.
inline constexpr int marge_sections_visibles = 100;
// A polyline goes on while it holds at most 1495 points (trace_couches counts "fewer than").
inline constexpr int points_max_zoom = 1495 + 1;
// Palette index of the sheet picked for the sheets dialog.
inline constexpr std::uint8_t indice_couleur_feuille_choisie = 8;

// Metres to screen pixels: trunc(x × pixels per metre) + offset, saturated far beyond any
// image so that the painter never sees an overflowing coordinate.
struct transformation_zoom
{
    double pixels_par_metre = 1.0;
    std::int32_t decalage_x = 0;
    std::int32_t decalage_y = 0;

    static int pixel(double metres, double pixels_par_metre, std::int32_t decalage)
    {
        // trunc() and the offset in whole numbers: the same value as in doubles, which hold
        // these exactly, for a fraction of the cost on every end of every segment.
        constexpr std::int64_t limite = trace_couches::pixel_limite;
        const double v = metres * pixels_par_metre;
        if (!(v > -1e15))
            return int(-limite);
        if (v > 1e15)
            return int(limite);
        return int(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + decalage, -limite, limite));
    }
    QPoint operator()(std::int32_t x, std::int32_t y) const
    {
        return {pixel(x, pixels_par_metre, decalage_x), pixel(y, pixels_par_metre, decalage_y)};
    }
};

// What the zoom map shows.
struct vue_zoom
{
    double zoom = 1.0;        // screen pixels per general-map pixel
    std::int32_t divide = 1;  // metres per general-map pixel
    std::int32_t centre_x = 0; // general-map pixel at the middle of the image
    std::int32_t centre_y = 0;
    std::int32_t largeur = 0; // image, screen pixels
    std::int32_t hauteur = 0;

    // false when nothing can be drawn (no frame loaded, empty image).
    bool utilisable() const;
    double pixels_par_metre() const { return zoom / double(divide); }
    // Screen position of map point (0, 0): round(-centre × zoom + size / 2).
    std::int32_t decalage_x() const;
    std::int32_t decalage_y() const;
    // Line factor f = max(divide / zoom / 0.5, 0.7): pen widths are divided by it.
    double facteur_trait() const;
    transformation_zoom transformation() const;

    // The general-map pixel under screen point `souris`:
    // round((centre × zoom - size / 2 + souris) × divide / zoom) div divide.
    QPoint pixel_plan_general(QPoint souris) const;
    // The world position (metres of the base's projection) under screen point `souris`.
    QPoint position_monde(QPoint souris, std::int32_t limite_x, std::int32_t limite_y) const;
    // Window caption: "Zoom : <width> m x <height> m", the extent of the image in metres.
    QString titre_echelle() const;
};

// The zoom after a zoom button: tag 1 doubles it below zoom_maxi, tag 2 halves it above
// zoom_mini; otherwise unchanged.
double zoom_suivant(double zoom, int tag);
inline bool zoom_plus_possible(double zoom) { return zoom < zoom_maxi; }
inline bool zoom_moins_possible(double zoom) { return zoom > zoom_mini; }

// Pen width of a section polyline: round(4 / f × 2 × w × p), where w is the section's pen
// width and p is 2 for the black outline, 1 otherwise; a result of 1 becomes 2.
int epaisseur_trait_section(double facteur_trait, int epaisseur, int passe);
// Sections are drawn in two passes (a black outline first) when zoom > 1 and
// round(8 / f) is not 0, else in one.
int nombre_passes_sections(double zoom, double facteur_trait);

// List positions, ascending, of the nodes with an end inside the image widened by
// marge_sections_visibles. Uses the list's grid when it is up to date.
std::vector<std::uint32_t> sections_visibles(const t_liste_sections &sections, const vue_zoom &vue);

// Everything a redraw draws from.
struct contenu_zoom
{
    const t_listes_couches_ign *couches = nullptr;
    const t_listes_habillage *habillages = nullptr;
    std::span<const maillon_section> sections;
    std::span<const std::uint32_t> visibles; // from sections_visibles()
    drapeaux_couches drapeaux{};             // couche:: order
    bool trait_fin = false;                  // index 13 drawn at width 1
    const palette *couleurs = nullptr;       // sections
    const palette *couleurs_symboles = nullptr;
    std::int32_t limite_x = 0; // the base's frame, for the dressing's world positions
    std::int32_t limite_y = 0;
    // Loads the dressing fonts; nullptr draws no text.
    t_fonctions_procedures *outils = nullptr;
};

// The open base's lists, palettes, frame and helper object (u_cotyva), with `visibles`.
contenu_zoom contenu_programme(std::span<const std::uint32_t> visibles,
                               const drapeaux_couches &drapeaux);

// The whole redraw onto `image` (its size is the view's): white, the layers, the symbols,
// the visible sections, the commune, place and road names. `dessine_sections`, when given,
// draws the sections in place of the query colours (the sheet selection's map).
void dessine_carte_zoom(QImage &image, const vue_zoom &vue, const contenu_zoom &contenu,
                        const std::function<void(QPainter &)> &dessine_sections = {});

// Its steps, on a painter over an image of the view's size.
// Borders always (green, dotted), roads, hydrography and free layer when their flags are
// set, each segment inside the image joined as trace_couches joins them.
void dessine_couches_zoom(QPainter &peintre, const vue_zoom &vue,
                          const t_listes_couches_ign &couches, const drapeaux_couches &drapeaux);
// The visible sections, joined into polylines of one colour, in one or two passes.
void dessine_sections_zoom(QPainter &peintre, const vue_zoom &vue,
                           std::span<const maillon_section> noeuds,
                           std::span<const std::uint32_t> visibles, const palette &couleurs,
                           bool trait_fin);
// Dressing layer `type` (1..4): the objects whose position falls inside the image.
void dessine_textes_zoom(QPainter &peintre, const vue_zoom &vue, const contenu_zoom &contenu,
                         int type);

// ---- a sheet on the zoom map -------------------------------------------------------------

// The records of the sheet that starts at record `premier` of `fichier`: from it, while the
// road code and sheet number stay those of `premier`, through the file's last record. Empty
// when `premier` cannot be read. Leaves the file after the last record read.
std::vector<enreg_section> sections_de_la_feuille(fichier_type<enreg_section> &fichier,
                                                  qint64 premier);
// The first record of the sheet that holds record `enregistrement` (walking back while the
// road code and sheet number stay the same), left in `premiere`; -1 when `enregistrement`
// cannot be read.
qint64 premier_enregistrement_feuille(fichier_type<enreg_section> &fichier,
                                      qint64 enregistrement, enreg_section &premiere);

// Highlights a sheet read with sections_de_la_feuille(): its sections one line each, first in
// red at width round(4 / f × 4 × w), then in their palette colour at round(4 / f × 2 × w)
// (w, colour: the node of each record in `noeuds`, which holds record k at k).
void dessine_feuille_surlignee(QPainter &peintre, const vue_zoom &vue,
                               std::span<const enreg_section> rangs, qint64 premier,
                               std::span<const maillon_section> noeuds, std::int32_t limite_x,
                               std::int32_t limite_y, const palette &couleurs);

// Colours a sheet in the section list: with couleur 8 every node first goes back to index 13;
// then, from record `premier` on until a record of a greater road code, every record of
// road `voie` and sheet `feuille` gets `couleur`. Returns the node of record `premier`
// (nullptr when the list has none). Reads `fichier` from `premier`.
const maillon_section *colore_feuille(t_liste_sections &sections,
                                      fichier_type<enreg_section> &fichier, qint64 premier,
                                      QByteArrayView voie, QByteArrayView feuille,
                                      std::uint8_t couleur);

// The confirmation asked when a sheet is picked for the sheets dialog.
QString question_choix_feuille(const QString &voie, const QString &feuille,
                               const QString &commentaire);
