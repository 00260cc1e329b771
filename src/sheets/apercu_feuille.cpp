/*
 * Composes one page image from the open sheet's legend, drawing, title and totals, and passes it
 * to the print preview. When the zoom map is visible, a marked copy of its bitmap gives the
 * thumbnail; otherwise the thumbnail stays a null image. An empty sheet ends the call before
 * anything is composed.
 */
#include "sheets/apercu_feuille.h"

#include "base/palette_couleurs.h"
#include "core/F_super.h"
#include "core/u_cotyva.h"
#include "queries/D_apercu.h"
#include "sheets/F_feuill.h"
#include "sheets/page_feuille.h"

#include <QPainter>

void montre_apercu_feuille(Tfenetre_Feuille &feuille)
{
    if (u_cotyva::nombre_sections < 1 || u_cotyva::tableau_sections.empty())
        return;
    const enreg_section &premiere = u_cotyva::tableau_sections[0];
    QImage vignette;
    if (fenetre_super_zoom && fenetre_super_zoom->isVisible() && fenetre_super_zoom->Image_zoom) {
        QImage zoom = fenetre_super_zoom->Image_zoom->bitmap.convertToFormat(QImage::Format_RGB32);
        // The y difference runs from the limit down to the section, the reverse of x.
        const QPoint debut = fenetre_super_zoom->vue().transformation()(
            difference_enveloppee(premiere.x_debut, u_cotyva::limite_x),
            difference_enveloppee(u_cotyva::limite_y, premiere.y_debut));
        if (!zoom.isNull()) {
            QPainter p(&zoom);
            // Centred on the point: for (100, 50) the square's corner is (97, 47).
            p.setPen(QPen(Qt::red, 2));
            p.drawRect(QRect(debut - QPoint(3, 3), QSize(6, 6)));
        }
        vignette = page_feuille::vignette_zoom(zoom, debut);
    }
    // The row count, not the vector's size, bounds the totals.
    const std::span<const enreg_section> rangs(u_cotyva::tableau_sections.data(),
                                                std::size_t(u_cotyva::nombre_sections));
    const QImage page = page_feuille::compose(feuille.image_legende(), feuille.image_feuille(),
                                              page_feuille::titre_page(premiere),
                                              dessin_feuille::calcule_totaux(rangs), vignette);
    u_cotyva::type_requete = type_vue::apercu_feuille;
    montre_apercu_image(&feuille, page);
}
