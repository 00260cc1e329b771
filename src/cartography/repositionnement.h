#pragma once
// Laying a sheet's rows onto its cleaned-up trace, and the two shape tools whose result is
// laid out so: the roundabout (the trace put on a circle, then cut into short rows around
// it) with its one-metre nudge, and the sideways offset of a stored sheet's trace.

#include "cartography/lissage_trace.h"
#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"

#include <QPoint>
#include <QStringView>
#include <cstdint>
#include <vector>

// The roundabout the tool made: its centre and radius, world metres.
struct giratoire
{
    QPoint centre;
    std::int32_t rayon = 0;
};

// The open sheet as repositioning sees it: row k at [k - 1] of both tables, rows
// 1..nombre_sections the sheet's. Tables shorter than a roundabout's cutting needs grow, up
// to capacite_feuille rows.
struct rangs_feuille
{
    std::vector<enreg_section> &sections;
    std::vector<enreg_commentaire> &commentaires;
    std::int32_t &nombre_sections;
};

// Moves the rows onto the trace: the sheet's name (row 1's comment) := `nom_feuille` cut to
// 30 characters, odometer values of the inner points rescaled to the trace's length, then
// each row boundary put on the trace at its kilometre point (or, after the roundabout tool,
// the rows cut short and spread round the circle). `mode_lissage`: 0 none, 1 simple, 2 IGN,
// 3 roundabout. false, nothing changed, when the name holds a character the files cannot.
[[nodiscard]] bool repositionne(liste_points_gps &points, double longueur_odometre_trace, int mode_lissage,
                                const giratoire &rond, QStringView nom_feuille, rangs_feuille feuille);

// Puts the trace on the circle of its length round its mean point, running anticlockwise
// from the first point's bearing and closing on it.
giratoire met_en_giratoire(liste_points_gps &points, double longueur_odometre_trace);

// Slides every point one metre: 1 north, 2 west, 3 south, 4 east.
void glisse_giratoire(liste_points_gps &points, int direction);

// Moves every point `ecart` metres to the right of the direction of travel (left when
// negative). Steps of less than 2 m by odometer, and steps that do not move, have no
// direction of their own and take the last one met (the first real step's at the start).
void ecarte_trace(liste_points_gps &points, int ecart);
