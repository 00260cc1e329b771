#pragma once
// The pictures of the toolbar buttons that have no caption, drawn by the program itself at
// their size (no picture file to ship). Each is drawn on a transparent square; the button's
// style greys it when the button is disabled.

#include <QIcon>
#include <QImage>

enum class pictogramme {
    estimations,    // a coin marked with the euro sign
    legende,        // a legend card: coloured squares and their lines
    graphique,      // a bar chart
    listing,        // a printed list
    zoom_carte,     // a magnifying glass
    zoom_plus,      // a magnifying glass with "+"
    zoom_moins,     // a magnifying glass with "-"
    liste_feuilles, // the yellow list of sheet names
    couches,        // three stacked layers
    apercu,         // a printer with its page
    quitter,        // a door with an arrow going out
};

inline constexpr pictogramme tous_pictogrammes[] = {
    pictogramme::estimations, pictogramme::legende,        pictogramme::graphique,
    pictogramme::listing,     pictogramme::zoom_carte,     pictogramme::zoom_plus,
    pictogramme::zoom_moins,  pictogramme::liste_feuilles, pictogramme::couches,
    pictogramme::apercu,      pictogramme::quitter,
};

// `quoi` drawn on a transparent square `cote` pixels wide.
QImage dessine_pictogramme(pictogramme quoi, int cote);
// The icon of `quoi`, at the sizes the toolbars use.
QIcon icone_pictogramme(pictogramme quoi);
