#pragma once
// What the print preview's page holds for each view kind (u_cotyva::type_requete, the
// values of type_vue): the statistics object comes from the chart window, from the legend
// window, or is a picture the caller prepared, in which case the page has no map.

#include <cstdint>

// A copied window (6) or the sheet page (7): the statistics object is the caller's picture
// and the page shows neither map nor rose.
bool vue_feuille_ou_copie(std::int32_t type);
// The chart window prints as the statistics object (0, 1, 2, 4).
bool vue_graphique(std::int32_t type);
// The legend window prints as the statistics object (3, 5, 9, 10).
bool vue_legende(std::int32_t type);
