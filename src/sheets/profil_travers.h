#pragma once
// The small perspective drawing of a road's cross-section that the entry window shows while a
// section is entered or consulted: pavement with its surface state, structure and wearing
// course, shoulders, slopes, ditches and culverts, as the section's codes describe them, to a
// fixed scale of 22 pixels per metre of pavement width at the front.
//
// Drawn with a QPainter onto the picture the entry window keeps for its profile box; the box
// only copies that picture when it repaints.

#include "base/enreg_section.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

// The profile box, pixels.
inline constexpr QSize taille_profil_travers{356, 219};

// The entry window's pictures: its background tile and the three fills of the pavement
// surface ("Moyen +", "Moyen -", "Dégradé"), used as repeating brushes.
struct textures_profil
{
    QImage toile_de_fond;
    QImage surface_moyen_plus;
    QImage surface_moyen_moins;
    QImage surface_degrade;
};

// What the drawing reads besides the section's codes.
struct reglages_profil
{
    double largeur = 0.0;             // pavement width, metres, as the tablet shows it
    bool largeur_accotements = true;  // the tablet's shoulder-width line is shown
};

// The width the tablet shows ("7.5"), metres; 0 for a text that is not a number.
double largeur_du_texte(const QString &texte);

// The box's background: black from y 45 down, the tile above, and the metre scale along the
// bottom (white, 0 to 7 m either side of the axis).
void dessine_fond_profil(QPainter &peintre, QSize taille, const textures_profil &textures);

// The cross-section of `section` over the background.
void PROFIL3d(QPainter &peintre, const enreg_section &section, const reglages_profil &reglages,
              const textures_profil &textures);

// Background and cross-section into `image` (taille_profil_travers, created when null).
void dessine_profil(QImage &image, const enreg_section &section, const reglages_profil &reglages,
                    const textures_profil &textures);
