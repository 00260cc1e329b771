#pragma once
// The four map layers and the four dressing layers of a synthetic base, as the records of
// base/fichiers_couches.h, ready for its writers.

#include "alea_fabrique.h"
#include "base/fichiers_couches.h"
#include "reseau_fabrique.h"

#include <array>
#include <vector>

struct couches_fabriquees
{
    // Index k - 1 holds layer kind k (type_couche) and dressing layer k (type_habillage).
    std::array<std::vector<enreg_segment_couche>, nombre_couches_ign> segments;
    std::array<std::vector<enreg_habillage>, nombre_types_habillage> habillages;
};

// Exactly `segments` layer segments: a tenth for the commune borders, 55 % for the roads
// (the roads' lines, more finely drawn), a fifth for the rivers (one or two across the
// territory from edge to edge, and streams flowing into them) and the rest for the free
// layer (a railway across and houses along the roads of the villages and hamlets). Each line
// is a chain of segments, the end of one being the start of the next. The dressing: each
// commune's name at its village, the rivers' and hamlets' names, road names along their
// sheets and symbols at the villages and along the roads, at most
// nombre_max_objets_habillage each.
couches_fabriquees construit_couches(const territoire_fabrique &territoire,
                                     const reseau_fabrique &reseau,
                                     const std::vector<table_fabrique> &communes,
                                     qint64 segments, alea_fabrique &alea);

// `nombre` segments that each cross the whole frame whose top-left corner is world
// (limite_x, limite_y), `largeur` x `hauteur` metres: from a point of one edge to a point
// of the opposite edge, left to right and top to bottom in turn. The worst case of a
// layer's index: every segment as long as the map.
std::vector<enreg_segment_couche> segments_traversants(std::int32_t limite_x, std::int32_t limite_y,
                                                       std::int32_t largeur, std::int32_t hauteur,
                                                       qint64 nombre, alea_fabrique &alea);
