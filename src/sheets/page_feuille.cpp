/*
 * Builds the printed picture of a road sheet from ready-made images: one function makes the title
 * text, one cuts a thumbnail out of the zoom map, and compose paints everything onto a white page.
 * They share no state; compose accepts a title and thumbnail such as the other two return, and a
 * null thumbnail leaves the legend uncovered.
 */
#include "sheets/page_feuille.h"

#include "core/u_cotyva.h"
#include "platform/nombres.h"

#include <QPainter>
#include <algorithm>

namespace page_feuille {

QString titre_page(const enreg_section &premiere)
{
    QString commune;
    const QByteArrayView code = premiere.code_insee.octets();
    // A code absent from the table leaves the name empty, and the title then starts with its " - "
    // separator.
    for (std::int32_t k = 0; k < u_cotyva::nombre_communes; ++k)
        if (QByteArrayView(u_cotyva::table_communes[std::size_t(k)].code) == code) {
            commune = u_cotyva::table_communes[std::size_t(k)].nom;
            break;
        }
    QString reseau;
    const QByteArrayView etats = premiere.code_etats.octets();
    if (!etats.isEmpty() && etats[0] >= '1' && etats[0] <= '9')
        reseau = u_cotyva::libelles_caracteristiques[0][std::size_t(etats[0] - '1')];
    return commune + QStringLiteral(" - ") + reseau + QStringLiteral(" -  Voie : ") + premiere.voie.texte()
           + QStringLiteral(" - Feuille : ") + premiere.feuille.texte();
}

QImage vignette_zoom(const QImage &zoom, QPoint centre)
{
    if (zoom.isNull())
        return {};
    const int w = std::min(taille_vignette.width(), zoom.width());
    const int h = std::min(taille_vignette.height(), zoom.height());
    // As w never exceeds the picture's width, the upper bound stays at or above 0, which
    // std::clamp requires. With a zoom 400 wide and a centre at x 380, 380 - 75 = 305 is pulled
    // back to 250, so columns 250 to 399 are copied.
    const int x = std::clamp(centre.x() - taille_vignette.width() / 2, 0, zoom.width() - w);
    const int y = std::clamp(centre.y() - taille_vignette.height() / 2, 0, zoom.height() - h);
    return zoom.copy(x, y, w, h);
}

QImage compose(const QImage &legende, const QImage &dessin, const QString &titre,
               const dessin_feuille::totaux_feuille &totaux, const QImage &vignette)
{
    QImage page(taille_page, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(QPoint(0, 0), legende);
    if (!vignette.isNull())
        p.drawImage(position_vignette, vignette);
    p.drawImage(QPoint(151, 23), dessin, QRect(0, 0, dessin.width(), 30));
    // Rows 30 to 52 of the drawing are left out; from row 53 down each row keeps its own height on
    // the page, and 151 + 509 and 53 + 847 reach the page's edges exactly.
    p.drawImage(QPoint(151, 53), dessin, QRect(0, 53, 509, 847));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    p.setFont(fonte);
    const QFontMetrics mesure(fonte);
    const QRect bandeau(151, 2, mesure.horizontalAdvance(titre) + 4, mesure.height());
    p.fillRect(bandeau, QColor(128, 128, 128));
    p.setPen(Qt::white);
    p.drawText(QPoint(bandeau.left() + 2, bandeau.top() + mesure.ascent()), titre);
    p.setPen(Qt::black);
    p.drawText(QPoint(1, 12 + mesure.ascent()),
               QStringLiteral("Longueur: ") + nombres::texte_milliers_fixe(totaux.longueur_km * 1000.0, 0)
                   + QStringLiteral(" m"));
    p.drawText(QPoint(1, 30 + mesure.ascent()),
               QStringLiteral("Surface: ") + nombres::texte_milliers_fixe(totaux.surface * 1000.0, 0)
                   + QStringLiteral(" m2"));
    return page;
}

} // namespace page_feuille
