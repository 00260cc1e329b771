#pragma once
// Drawing of the re-survey window's image: the base's map layers and every section under the
// trace, then the trace itself. Antialiasing stays off, as on the other maps: the mouse
// look-up reads the sections' yellow back from the pixels.

#include "cartography/reprise_carto.h"
#include "core/listes_carte.h"

#include <QColor>
#include <QRect>
#include <span>

class QPainter;

// Colour of the sections, which the mouse look-up recognises.
inline const QColor jaune_sections(0xFF, 0xFF, 0x00);

struct contenu_carte_reprise
{
    const t_listes_couches_ign *couches = nullptr;
    const t_liste_sections *sections = nullptr;
    std::int32_t limite_x = 0;
    std::int32_t limite_y = 0;
    bool routes_ign = true; // the roads layer (kind 2); the stored-sheet mode draws it on demand
};

// Clears `cadre` to white and draws the four map layers and the sections inside it. A
// segment is drawn when one of its ends lies in the frame.
void dessine_couches_carto(QPainter &peintre, const QRect &cadre, const vue_reprise &vue,
                           const contenu_carte_reprise &contenu);

// Draws the trace in red over the map; a stored sheet also gets white dots at its section
// ends (ends, and points 9 m of odometer or more from their neighbours).
void dessine_couche_gps(QPainter &peintre, const vue_reprise &vue, std::span<const enreg_point_gps> points,
                        mode_reprise mode);

// Marks the points re-laid by an elastic drop.
void marque_points_lisses(QPainter &peintre, const vue_reprise &vue, std::span<const enreg_point_gps> points);
