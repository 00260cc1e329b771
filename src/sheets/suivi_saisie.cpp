/*
 * Turns the state of sheet entry into marks on the map. The state yields a point to follow and a
 * list of coloured strokes, both in map coordinates; repere_zoom converts such coordinates to
 * pixels, and the drawing functions paint on an overlay image and return the rectangle they
 * touched. Choosing the strokes and painting them are separate steps, linked only by trait_suivi.
 * A map coordinate of 0 stands for a missing position, both when strokes are chosen and when they
 * are painted.
 */
#include "sheets/suivi_saisie.h"

#include "platform/nombres.h"

#include <QPainter>
#include <cmath>
#include <QPen>

QPoint repere_zoom::pixel(std::int32_t x, std::int32_t y) const
{
    // Map y grows upwards and pixel y downwards, hence the reversed subtraction.
    return vue.transformation()(x - limite_x, limite_y - y);
}

QPoint repere_zoom::pixel_plan_general(std::int32_t x, std::int32_t y) const
{
    if (vue.divide == 0)
        return {};
    return {(x - limite_x) / vue.divide, (limite_y - y) / vue.divide};
}

QRect repere_zoom::rectangle_suivi() const
{
    return QRect(QPoint(marge_suivi, marge_suivi),
                 QPoint(vue.largeur - marge_suivi, vue.hauteur - marge_suivi));
}

QPoint repere_zoom::pixel_vehicule(std::int32_t x, std::int32_t y, bool &hors_image) const
{
    // The test is made in double before any conversion to integer pixels, so a vehicle far from a
    // strongly zoomed view is caught here.
    constexpr double limite = 16000.0;
    const double ppm = vue.pixels_par_metre();
    const double px = double(x - limite_x) * ppm + vue.decalage_x();
    const double py = double(limite_y - y) * ppm + vue.decalage_y();
    hors_image = std::abs(px) > limite || std::abs(py) > limite;
    // The substitute lies one pixel inside the follow margin; callers must read hors_image to tell
    // it from a real position.
    if (hors_image)
        return {marge_suivi + 1, marge_suivi + 1};
    return pixel(x, y);
}

QRect dessine_marque_vehicule(QImage &calque, QPoint pixel, const QColor &couleur, int epaisseur)
{
    QPainter peintre(&calque);
    peintre.setPen(QPen(couleur, epaisseur));
    const QRect cadre(pixel - QPoint(1, 1), pixel + QPoint(1, 1));
    peintre.drawEllipse(cadre);
    // Covers half the pen width plus two spare pixels: a width of 4 gives 4, so the 3 x 3 frame
    // becomes 11 x 11.
    const int marge = epaisseur / 2 + 2;
    return cadre.adjusted(-marge, -marge, marge, marge);
}

std::optional<QPoint> point_suivi(const etat_suivi &etat)
{
    if (etat.mode_appareil()) {
        if (etat.x_gps == 0 || etat.y_gps == 0)
            return std::nullopt;
        return QPoint(etat.x_gps, etat.y_gps);
    }
    return QPoint(etat.section_en_cours.x_debut, etat.section_en_cours.y_debut);
}

namespace {

trait_suivi trait_ligne(const enreg_section &ligne, const QColor &couleur)
{
    return {{ligne.x_debut, ligne.y_debut}, {ligne.x_fin, ligne.y_fin}, couleur};
}

// Rows first..last (from 1), limited to the sheet.
void ajoute_lignes(std::vector<trait_suivi> &traits, std::span<const enreg_section> lignes, int premiere,
                   int derniere, const QColor &couleur)
{
    // Clamping lets callers pass courante - 1 = 0, which adds nothing, or a row past the end.
    const int fin = std::min<int>(derniere, int(lignes.size()));
    for (int r = std::max(premiere, 1); r <= fin; ++r)
        traits.push_back(trait_ligne(lignes[std::size_t(r - 1)], couleur));
}

} // namespace

std::vector<trait_suivi> traits_section(const etat_suivi &etat)
{
    std::vector<trait_suivi> traits;
    if (etat.mode_appareil() && (etat.x_gps == 0 || etat.y_gps == 0))
        return traits;
    const enreg_section &en_cours = etat.section_en_cours;
    const int courante = etat.section_courante;
    if (etat.feuille_chargee && etat.mode_appareil()) {
        // On a new sheet the current row has no final end yet, so it runs to the GPS position:
        // with courante = 3, rows 1 and 2 are whole and row 3 stops at the vehicle.
        if (etat.nouvelle_feuille) {
            ajoute_lignes(traits, etat.lignes, 1, courante - 1, couleur_feuille_suivie);
            if (courante >= 1 && courante <= int(etat.lignes.size())) {
                const enreg_section &ligne = etat.lignes[std::size_t(courante - 1)];
                traits.push_back({{ligne.x_debut, ligne.y_debut}, {etat.x_gps, etat.y_gps}, couleur_feuille_suivie});
            }
        } else {
            ajoute_lignes(traits, etat.lignes, 1, courante, couleur_feuille_suivie);
        }
    }
    if (etat.consultation || etat.mode == 4)
        traits.push_back(trait_ligne(en_cours, couleur_section_consultee));
    if (etat.mode_appareil() && !etat.nouvelle_feuille)
        traits.push_back(trait_ligne(en_cours, couleur_section_prevue));
    if (etat.mode == 5 && etat.plage_origine_fin)
        ajoute_lignes(traits, etat.lignes, etat.plage_origine_fin->first, etat.plage_origine_fin->second,
                      couleur_section_consultee);
    return traits;
}

int epaisseur_trait_suivi(double facteur_trait)
{
    // A factor of 5 gives 3.2, hence 3; a result of 0 still draws, as Qt paints a zero-width pen
    // one pixel wide.
    return int(nombres::arrondi(16.0 / facteur_trait));
}

QRect dessine_trait_suivi(QImage &calque, const repere_zoom &repere, const trait_suivi &trait, int epaisseur)
{
    if (trait.debut.x() == 0 || trait.debut.y() == 0 || trait.fin.x() == 0 || trait.fin.y() == 0)
        return {};
    const QPoint a = repere.pixel(trait.debut.x(), trait.debut.y());
    const QPoint b = repere.pixel(trait.fin.x(), trait.fin.y());
    QPainter peintre(&calque);
    QPen stylo(trait.couleur, epaisseur);
    stylo.setCapStyle(Qt::RoundCap);
    peintre.setPen(stylo);
    peintre.drawLine(a, b);
    // The round caps overrun both ends by half the width, which this margin includes.
    const int marge = epaisseur / 2 + 2;
    // The end may lie left of or above the start, so the rectangle is normalized before it is
    // widened.
    return QRect(a, b).normalized().adjusted(-marge, -marge, marge, marge);
}
