#pragma once
// The sheet and the vehicle drawn over the zoom map during field entry. The drawing goes to
// the zoom window's transparent overlay, never into the map picture: a new stroke is drawn
// on its own, and the map is redrawn only when the tracked point leaves the tracking
// rectangle and the map is recentred.
//
// Positions are world metres of the base's projection (X east, Y north) as the records hold
// them; the view is the zoom map's (core/carte_zoom.h).

#include "base/enreg_section.h"
#include "core/carte_zoom.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The tracked point stays inside the zoom image inset by this many pixels on every side.
inline constexpr int marge_suivi = 30;

inline const QColor couleur_feuille_suivie{0, 128, 0};
inline const QColor couleur_section_consultee{255, 0, 0};
inline const QColor couleur_section_prevue{255, 255, 0};

// The map frame and view used to place world points on the zoom image.
struct repere_zoom
{
    vue_zoom vue;
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;

    // Zoom-image pixel of world point (X, Y): trunc((X - limite_x) × pixels per metre +
    // offset x), trunc((limite_y - Y) × pixels per metre + offset y).
    QPoint pixel(std::int32_t x, std::int32_t y) const;
    // General-map pixel of world point (X, Y): ((X - limite_x) div divide, (limite_y - Y) div
    // divide).
    QPoint pixel_plan_general(std::int32_t x, std::int32_t y) const;
    // (30, 30) to (image width - 30, image height - 30), both corners inside.
    QRect rectangle_suivi() const;
    // The vehicle's zoom pixel for the track: pixel(), or (31, 31) (inside the tracking
    // rectangle) when the point lies more than 16000 pixels away (`hors_image` then set):
    // the map cannot show it.
    QPoint pixel_vehicule(std::int32_t x, std::int32_t y, bool &hors_image) const;
};

// What DESSINE_SECTION draws from.
struct etat_suivi
{
    // Entry mode 1..5 (0: none) and consultation.
    int mode = 0;
    bool consultation = false;
    // The vehicle (x_gps, y_gps); 0 for no position.
    std::int32_t x_gps = 0;
    std::int32_t y_gps = 0;
    bool feuille_chargee = false;
    bool nouvelle_feuille = false; // mode_feuille is "Nouvelle"
    std::span<const enreg_section> lignes; // rows 1..nombre_sections of the open sheet
    std::int32_t section_courante = 0;    // from 1
    enreg_section section_en_cours{};
    // Mode 5: the rows chosen in the origin and end lists, from 1; none while the panel is
    // missing.
    std::optional<std::pair<int, int>> plage_origine_fin;

    bool mode_appareil() const { return mode >= 1 && mode <= 3; }
};

// The point the map follows: the vehicle in the device modes (none while either coordinate is
// 0), otherwise the start of the section being entered or consulted.
std::optional<QPoint> point_suivi(const etat_suivi &etat);

// A straight stroke between two world points, in its colour.
struct trait_suivi
{
    QPoint debut;
    QPoint fin;
    QColor couleur;
};

// The strokes of the sheet and of the current section, in drawing order: the rows driven in
// green, the consulted (or manually entered) section in red, the planned row in yellow, the
// range of mode 5 in red. None in a device mode without a vehicle position.
std::vector<trait_suivi> traits_section(const etat_suivi &etat);

// Pen width on the overlay: Round(16 / f), f the zoom map's line factor.
int epaisseur_trait_suivi(double facteur_trait);

inline const QColor couleur_vehicule_precedent{0, 128, 0};
inline const QColor couleur_vehicule{255, 0, 0};
// One mark of the vehicle's track: an ellipse from (x - 1, y - 1) to (x + 1, y + 1) around
// `pixel`, drawn with `epaisseur`. Returns the pixels it may have touched.
QRect dessine_marque_vehicule(QImage &calque, QPoint pixel, const QColor &couleur, int epaisseur);

// Draws `trait` on `calque` (the overlay, the zoom image's size) with `epaisseur`, unless one
// of its four coordinates is 0 (a point not measured). Returns the pixels it may have touched,
// empty when nothing was drawn.
QRect dessine_trait_suivi(QImage &calque, const repere_zoom &repere, const trait_suivi &trait, int epaisseur);
