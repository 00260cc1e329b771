#pragma once
// The strip diagram of the open sheet: one band per characteristic along a horizontal PK
// axis, drawn into a picture of 509 x 900 pixels, and its fixed legend (150 pixels wide)
// drawn into a picture of its own. The sheet window shows both and scrolls them; nothing
// here knows the window.
//
// Colours come from u_cotyva::palette_couleurs through u_cotyva::couleurs_epaisseurs (class
// v of characteristic k), labels from u_cotyva::libelles_caracteristiques, firm names from
// u_cotyva::table_entreprises. Texts along the axis are turned 90 degrees with the helper
// object's working font (a plain Arial when there is no helper object).

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"

#include <QImage>
#include <QString>
#include <array>
#include <span>
#include <vector>

namespace dessin_feuille {

// The drawing and the legend, pixels.
inline constexpr int largeur_dessin = 509;
inline constexpr int hauteur_dessin = 900;
inline constexpr int largeur_legende = 150;
// Height of the PK header: the top of the drawing, copied above the scrolled picture.
inline constexpr int hauteur_entete = 50;
// Reference line of bands 1..6 (y from the top).
inline constexpr std::array<int, 6> lignes_reference{120, 205, 360, 445, 530, 640};
// Line under the last band, over the comments.
inline constexpr int ligne_commentaires = 687;
// Grey of the PK ticks, light grey of a row without value.
inline constexpr QRgb gris_trait = 0xFFC0C0C0;
inline constexpr QRgb gris_sans_valeur = 0xFFEAEAEA;

// Length (km) and surface (km x m) of a sheet.
struct totaux_feuille
{
    double longueur_km = 0.0;
    double surface = 0.0;
};

// Length: last row's end - first row's start. Surface: each row but the last at the mean of
// its width and the next row's, the last at its own width. Zero for no row.
totaux_feuille calcule_totaux(std::span<const enreg_section> rangs);

// "12 345 m  (61 725 m2)": the text beside the header.
QString texte_totaux(const totaux_feuille &totaux);

// Km per pixel for a sheet of `longueur_km` over `largeur` pixels: the whole sheet and 50 m
// more, never finer than 2 m per pixel (a short sheet is not stretched).
double echelle_feuille(double longueur_km, int largeur = largeur_dessin);

// Pixel column of PK `pk` (km) on a drawing whose row 1 starts at `pk_origine`.
int x_du_pk(double pk, double pk_origine, double echelle);

// Width class 1..6 of `largeur` against the base's reference width: 1 from reference + 2 m,
// then one class per half metre below, 6 under the reference.
int classe_largeur(float largeur, float reference);

// A PK on a whole kilometre (to the metre).
bool kilometre_entier(double pk);

// The 1-based row that holds `pk`: the first whose start <= pk <= end; the last row when `pk`
// lies beyond the sheet. 0 for no row.
int rang_du_pk(std::span<const enreg_section> rangs, double pk);

// A tick drawn on the PK axis: the row whose start it marks (from 1; the sheet's end has
// rangs.size() + 1) and its column.
struct trait_pk
{
    int rang = 0;
    int x = 0;
    bool operator==(const trait_pk &) const = default;
};

// What one drawing leaves: its totals, scale and origin (for clicks and the cursor), and the
// ticks it drew, in order.
struct trace_feuille
{
    totaux_feuille totaux;
    double echelle = 0.002;
    double pk_origine = 0.0;
    std::vector<trait_pk> traits;
};

// Draws the sheet of `rangs` (with their `commentaires`, at least as many) into `image`
// (largeur_dessin x hauteur_dessin, cleared first). Where the wearing course is set, a row's
// width is first rounded to the centimetre in `rangs`, as the width class reads it. A tick
// stands at each row start at least 11 pixels right of the last tick drawn, and at every
// whole kilometre; only rows with a tick get their texts.
trace_feuille dessine_feuille(QImage &image, std::span<enreg_section> rangs,
                              std::span<const enreg_commentaire> commentaires);

// The legend: band titles, value boxes in their colours and labels, band texts. `image` is
// largeur_legende x hauteur_dessin and is cleared first.
void dessine_legende(QImage &image);

// Picture of a kilometre stone, 12 x 28 pixels, copied above each whole kilometre.
const QImage &image_borne();

} // namespace dessin_feuille
