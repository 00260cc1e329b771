#pragma once
// The general map: the whole open base at `divide` metres per pixel, drawn into
// u_cotyva::image_carto from the in-memory lists (core/listes_carte.h) and never from the
// data files. No window is needed: the queries window shows the picture, the callers
// (opening, layer dialog, works labels, sheet window, dressing editor) only ask for a redraw
// and repaint whatever shows it.
//
// Everything is drawn aliased, with whole-pixel positions (metres div divide, truncated
// towards zero): the lines by our own raster code (platform/trace_image.h: exact ends, so
// that the fill stops where the borders close, and wide pens far cheaper than QPainter's),
// the texts by QPainter with antialiasing off. The layers and the flags come from u_cotyva (listes_couches_ign,
// listes_habillage, liste_sections, couches_plan_general); the texts need the helper object
// u_cotyva::fonctions_procedures for their fonts and are left out while there is none.
// With divide not above 0 (no base open) only the white frame is drawn.
//
// Cursors are the caller's: these functions do not touch them.

#include <QColor>
#include <QImage>
#include <QPainter>

// Size of the general map's picture, pixels; the map itself uses maxix x maxiy of it.
inline constexpr int largeur_image_carto = 1280;
inline constexpr int hauteur_image_carto = 870;

// Colour of the outside of the commune borders.
inline const QColor couleur_exterieur_commune(166, 255, 166);

// Points a polyline of sections may hold before it is drawn and a new one begun.
inline constexpr int points_max_requetes = 20000;

// Redraws the whole general map: white picture in a black frame; the hydrography, free and
// road layers when their flags are set, then the commune borders; the outside of the
// borders filled light green from pixel (1, 1) up to the black of the borders and of the
// frame (a border left open lets the green in); the symbols; the sections in their query
// colours; the commune, place and road names.
void dessine_carte_generale();
// Its first steps: the white picture in its frame, the layers and the fill of the outside.
void dessine_fond_carte_generale();

// The names and symbols are kept as overlays from one redraw to the next, and written again
// only when what they depend on changes (dressing lists, fonts and their coefficient, flags,
// frame, symbol palette). This drops the overlays: the next redraw writes the texts, as the
// first redraw of a newly opened base does.
void oublie_textes_carte_generale();

// Creates u_cotyva::image_carto at its size (white) when it is null or of another size or
// format; otherwise leaves it as it is.
void prepare_image_carto();

// A painter on u_cotyva::image_carto for map drawing: antialiasing off for lines and texts,
// transparent text background. The image is prepared first.
void ouvre_peintre_carto(QPainter &peintre);

// Dressing layers a..b (type_habillage: 1 communes, 2 places, 3 roads, 4 symbols), each
// when its flag of couches_plan_general is set, at ((X - limite_x) div divide,
// (limite_y - Y) div divide), the text cell's top-left corner, the differences wrapping on 32
// bits as the loader's do; a text placed beyond trace_couches::pixel_limite is left out. Each layer's font and colour
// are loaded from configur.ini (a malformed key is shown in a warning box, the layer is
// then drawn with what could be read); a new oriented font is made whenever a text's angle
// or size differs from the previous text's of that layer. Symbols take their palette
// colour from copie_palette_couleurs (an index outside the palette keeps the layer's
// colour). Returns the number of oriented fonts made.
int ecrit_textes(int a, int b);

// The sections in their query colours, three passes over liste_sections: erase under them
// in white (width 5); with trait_fin, every section in silver width 1; then each run in
// palette_couleurs[its colour index] at the width of its last section (sections outside
// the query, index 13, left out with trait_fin). Works-label sections (index not 13, width
// 3) are skipped by the first two passes so that their colouring survives.
// `filtre_choisi`: a commune, a network or a road is chosen for the query (the queries
// window passes it right after a query); without one, trait_fin is cleared first. The
// other callers leave it true: the drawing that followed the query has already cleared
// trait_fin when it had to.
void dessine_requetes_carte_generale(bool filtre_choisi = true);
