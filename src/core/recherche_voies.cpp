// Road look-ups of the helper object: a road in sections.dat, and the section under the
// mouse on a map.

#include "core/U_fonpro.h"

#include "base/enreg_section.h"
#include "core/listes_carte.h"
#include "core/u_cotyva.h"
#include "platform/nombres.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

bool t_fonctions_procedures::recherche_voie(const QByteArray &code_voie)
{
    auto &fichier = u_cotyva::fichier_sections;
    auto &section = u_cotyva::section_lue;
    const qint64 nombre = fichier.nombre();
    if (nombre == 0)
        return false;
    // sections.dat is sorted by road code: the first record not below the key lies in
    // [bas, haut], which shrinks to one place.
    qint64 bas = 0;
    qint64 haut = nombre;
    while (bas < haut) {
        const qint64 milieu = bas + (haut - bas) / 2;
        if (!fichier.lit(milieu, section))
            return false;
        if (compare_codes(section.voie.octets(), code_voie) < 0)
            bas = milieu + 1;
        else
            haut = milieu;
    }
    // Read again so that the buffer holds it and the file stands just after it.
    return fichier.lit(std::min(bas, nombre - 1), section);
}

namespace {

// Pixel of a map coordinate: truncated towards zero (pixel 0 runs from -s to +s), saturated
// far beyond any screen so that distances cannot overflow.
std::int64_t pixel(double metres, double metres_par_pixel)
{
    constexpr double limite = 0x1p60;
    const double p = std::trunc(metres / metres_par_pixel);
    return static_cast<std::int64_t>(std::clamp(p, -limite, limite));
}

// Smallest |px - x| + |py - y| over the samples of a section: its two ends and points about
// 50 m apart between them, each taken to its pixel. Not the distance to the segment: a
// point between two samples is as far as the nearer sample.
std::int64_t ecart_noeud(const t_fonctions_procedures &outils, const maillon_section &n,
                         int x, int y, double metres_par_pixel)
{
    const double longueur = outils.distance_points(n.x1, n.x2, n.y1, n.y2);
    const std::int64_t pas = nombres::arrondi(longueur / 50.0) + 1;
    const double dx = double(n.x2) - double(n.x1);
    const double dy = double(n.y2) - double(n.y1);
    std::int64_t meilleur = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t i = 0; i <= pas && meilleur > 0; ++i) {
        const double sx = n.x1 + dx * double(i) / double(pas);
        const double sy = n.y1 + dy * double(i) / double(pas);
        const std::int64_t d = std::llabs(pixel(sx, metres_par_pixel) - x)
                             + std::llabs(pixel(sy, metres_par_pixel) - y);
        meilleur = std::min(meilleur, d);
    }
    return meilleur;
}

// Only a section within this many pixels counts at all; within `portee_libelle` its
// sheet's label is shown.
constexpr std::int64_t portee_recherche = 1000;
constexpr std::int64_t portee_libelle = 3;

} // namespace

voie_proche t_fonctions_procedures::voie_la_plus_proche(int x, int y, const maillon_section *noeud,
                                                        std::int32_t index_enregistrement,
                                                        double metres_par_pixel) const
{
    voie_proche resultat;
    resultat.noeud = noeud;
    resultat.index_enregistrement = index_enregistrement;
    if (!(metres_par_pixel > 0.0) || !std::isfinite(metres_par_pixel))
        return resultat;

    // The nearest section is the first one in list order with the smallest distance, and
    // only below portee_recherche. The grid finds the same one as sampling every node:
    // it only skips nodes that cannot come as near as the best found so far.
    const auto &noeuds = u_cotyva::liste_sections.noeuds;
    const grille_sections &grille = u_cotyva::liste_sections.grille();
    std::int64_t meilleur = portee_recherche;
    constexpr std::size_t aucun = std::numeric_limits<std::size_t>::max();
    std::size_t choisi = aucun;

    if (grille.construite_pour(noeuds)) {
        const double qx = double(x) * metres_par_pixel;
        const double qy = double(y) * metres_par_pixel;
        // A sample at L1 distance e metres from (qx, qy) is more than e / s - 2 pixels away
        // (truncation moves each coordinate by less than one pixel); one more pixel and a
        // centimetre cover the rounding of the samples.
        auto portee = [&] { return double(meilleur + 3) * metres_par_pixel + 0.01; };
        grille.parcourt(qx, qy, portee, [&](std::uint32_t k) {
            if (k == choisi)
                return;
            const maillon_section &n = noeuds[k];
            const double ex = std::max({0.0, std::min(n.x1, n.x2) - qx, qx - std::max(n.x1, n.x2)});
            const double ey = std::max({0.0, std::min(n.y1, n.y2) - qy, qy - std::max(n.y1, n.y2)});
            if (ex + ey > portee())
                return;
            const std::int64_t d = ecart_noeud(*this, n, x, y, metres_par_pixel);
            if (d < meilleur || (d == meilleur && choisi != aucun && k < choisi)) {
                meilleur = d;
                choisi = k;
            }
        });
    } else {
        // No index for this list (not built since the list was last emptied).
        for (std::size_t k = 0; k < noeuds.size(); ++k) {
            const std::int64_t d = ecart_noeud(*this, noeuds[k], x, y, metres_par_pixel);
            if (d < meilleur) {
                meilleur = d;
                choisi = k;
            }
        }
    }

    if (choisi == aucun)
        return resultat;
    resultat.noeud = &noeuds[choisi];
    resultat.index_enregistrement = noeuds[choisi].index_enregistrement;
    if (meilleur < portee_libelle) {
        resultat.montre_libelle = true;
        // The sheet that holds the record: the last one starting at or before it.
        for (const maillon_feuille &feuille : u_cotyva::liste_feuilles.noeuds) {
            if (feuille.premier_enregistrement > resultat.index_enregistrement)
                break;
            resultat.libelle = feuille.libelle;
        }
    }
    return resultat;
}
