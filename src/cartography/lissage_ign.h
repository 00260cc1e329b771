#pragma once
// The IGN-guided smoothing: the road segments of the IGN roads layer that lie in a corridor
// around the trace give nodes; dead ends are pruned, the corridor narrows while junctions
// remain, the nodes are ordered from the start of the trace by following the roads, get
// odometer values, and the trace's inner points are laid on the polyline of the nodes at
// their odometer values; the simple smoothing then runs on the result.

#include "cartography/lissage_trace.h"
#include "core/listes_carte.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

inline constexpr int maxi_noeuds_ign = 1000;
// Corridor radius after every load of a trace, and the smallest one the narrowing uses.
inline constexpr int rayon_couloir_initial = 200;
inline constexpr int rayon_couloir_minimal = 25;

struct noeud_ign
{
    std::int32_t x = 0; // world metres
    std::int32_t y = 0;
    // 0 plain; 1 tied to the first point, 2 to the last; 3 an inner point was snapped onto it;
    // 10 or 20 the nearest node of the first or last point when that point lay 100 m or more
    // from every node.
    std::int32_t repere = 0;
    std::int32_t retenu = 0; // 1 reached along a road (or the start node), 0 by a jump
    std::int32_t etat = 0;   // 4 tied to a point, + 1 a corridor segment ending on it; <= 1 pruned
    std::int32_t degre = 0;  // segment ends on it whose two ends are live; 3 or more: a junction
    float odometre = 0.0f;
};

// What the map window shows: the world point at image pixel (0, 0) and the scale.
struct vue_carte
{
    std::int32_t origine_x = 0;
    std::int32_t origine_y = 0;
    double metres_par_pixel = 1.0;
    int largeur = 0; // pixels
    int hauteur = 0;
};

// Whether the world point (x, y) lies in the corridor of radius `rayon` metres around the trace.
using test_couloir = std::function<bool(std::int32_t x, std::int32_t y, std::int32_t rayon)>;

// The corridor as geometry: a point is in it when it lies inside the view (when one is given)
// and within `rayon` metres of a trace point, found through a grid of the trace's points.
class couloir_trace
{
public:
    couloir_trace(std::span<const enreg_point_gps> points, std::int32_t rayon,
                  std::optional<vue_carte> vue = std::nullopt);
    bool contient(std::int32_t x, std::int32_t y) const;

private:
    double rayon_;
    std::optional<vue_carte> vue_;
    // Grid of square cells of side cote_ (at least the radius, so that a disc reaching a point
    // has its centre in the point's cell or one of the eight around it) over the trace's box.
    double x0_ = 0.0, y0_ = 0.0, cote_ = 1.0;
    std::int64_t colonnes_ = 0, lignes_ = 0;
    std::vector<std::uint32_t> debut_cellule_;     // colonnes_ x lignes_ + 1 offsets into centres_
    std::vector<std::pair<double, double>> centres_; // the points, cell by cell
};

// The radius of an IGN smoothing asked for after `mode_lissage` (0 none, 1 simple, 2 IGN,
// 3 roundabout) with the window's radius `rayon`: after a simple smoothing or a roundabout
// the trace is reloaded and the corridor starts at 200 m; after a load the 200 m are narrowed
// to 160 m, and a repeated IGN smoothing narrows the last one by 0.8 (160, 128, 102 ...),
// never below 25 m.
int rayon_couloir_clic(int mode_lissage, int rayon);

enum class issue_lissage_ign {
    reussi,    // the nodes were ordered smoothly
    difficile, // nodes reached by a jump had to be trimmed: the user is advised to start again
    impossible // the start of the trace could not be tied to a node: the trace is left as it was
};

struct resultat_lissage_ign
{
    issue_lissage_ign issue = issue_lissage_ign::reussi;
    std::vector<int> rayons;          // radius of every node selection, in order
    std::vector<noeud_ign> noeuds;    // the kept nodes, in their order along the trace
};

inline const QString message_lissage_difficile =
    QStringLiteral("Le lissage a été difficile, il est conseillé de recommencer");
inline const QString message_lissage_impossible =
    QStringLiteral("Lissage IGN impossible : le début du tracé ne se rattache à aucun nœud, le tracé reste tel quel");

// Runs the IGN-guided smoothing on `points` at corridor radius `rayon` over the roads layer
// `routes` (map-relative segments: world X = x + limite_x, Y = limite_y - y). `dans_couloir`
// decides the corridor; empty, a couloir_trace inside `vue` is used. Unless impossible,
// ends with the simple smoothing.
resultat_lissage_ign lissage_ign(liste_points_gps &points, double longueur_odometre_trace,
                                 std::span<const maillon_couche> routes, std::int32_t limite_x,
                                 std::int32_t limite_y, int rayon,
                                 std::optional<vue_carte> vue = std::nullopt,
                                 const test_couloir &dans_couloir = {},
                                 const progression_lissage &progression = {});
