/*
 * Paints the title and the legend of a map view into off-screen images, and turns an image into
 * PNG bytes. Both painters only read the legende_vue they are given and keep nothing between
 * calls. Shares are formatted by texte_part for the legend lines and the totals band alike, and
 * centred texts go through one helper that measures before it draws.
 */
#include "cartography/images_carte_web.h"

#include "cartography/carte_web.h"
#include "platform/nombres.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace carte_web {

namespace {

// The button-face grey of the totals band, and the title's card.
const QColor face_bouton(0xF0, 0xF0, 0xF0);
const QColor fond_titre(0xEF, 0xEF, 0xEF);

// `texte` with its top at `haut`, its letters centred on `x`: the legend pads its texts with
// blanks, which are neither measured nor drawn.
void ecrit_centre(QPainter &p, int x, int haut, const QString &texte)
{
    qsizetype fin = texte.size();
    // Only trailing blanks are cut: a leading blank still counts in the width and shifts the
    // visible letters to the right.
    while (fin > 0 && texte[fin - 1].isSpace())
        --fin;
    const QString visible = texte.left(fin);
    const QFontMetrics m(p.font());
    // drawText places the baseline, so the ascent is added to turn the wanted top into a baseline.
    p.drawText(x - m.horizontalAdvance(visible) / 2, haut + m.ascent(), visible);
}

} // namespace

QString texte_part(double valeur, double total)
{
    // A ratio that is not finite also counts as 0 %, so no "inf" or "nan" reaches the page; 25 out
    // of 200 gives 12.5.
    const double part = total != 0.0 && std::isfinite(valeur / total) ? valeur / total * 100.0 : 0.0;
    return u'(' + nombres::texte_milliers_fixe(part, 2) + QStringLiteral("%)");
}

QImage image_legende(const legende_vue &v)
{
    const int n = int(v.textes.lignes.size());
    const bool toutes_classes = v.type == type_vue::toutes_classes;
    // The 50 extra pixels make room for the shares to the right of the list. The width is at least
    // 1 because a QImage of zero width is null and cannot be painted on.
    const int largeur = std::max(1, v.largeur_liste + (toutes_classes ? 50 : 0));
    const int hauteur = hauteur_ligne_image * n + bande_totaux_image;
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(v.police);
    const QFontMetrics m(v.police);
    const auto couleur = [&v](int k) {
        return couleur_classe(v.couleurs, v.teintes, v.type, v.caracteristique, v.tache, k);
    };
    for (int i = 0; i < n; ++i) {
        p.setPen(couleur(i));
        const int haut = hauteur_ligne_image * i;
        p.drawText(0, haut + m.ascent(), v.textes.lignes[i]);
        // Lines beyond the size of the totals array are drawn without a share instead of reading
        // past its end.
        if (toutes_classes && i < int(v.totaux_requete.size()))
            p.drawText(v.largeur_liste - 10, haut + m.ascent(),
                       texte_part(v.totaux_requete[std::size_t(i)], v.total_general));
    }
    const int bande = hauteur_ligne_image * n;
    p.fillRect(0, bande, largeur, hauteur - bande, face_bouton);
    p.setPen(Qt::black);
    ecrit_centre(p, largeur / 2 - 10, bande + 2, v.totaux);
    if (v.type == type_vue::criteres_multiples) {
        p.setPen(couleur(0));
        ecrit_centre(p, v.largeur_liste - 30, bande + 2, texte_part(v.totaux_requete[1], v.total_general));
    }
    return image;
}

QImage image_titre(const legende_vue &v)
{
    const texte_legende &t = v.textes;
    // The one-class text has its top at 60, hence the 10 extra pixels when there is one.
    const int hauteur = t.classe_unique.isEmpty() ? 70 : 80;
    QImage image(300, hauteur, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath carte;
    // The card is inset by one pixel, so the black fill stays visible as a thin frame and in the
    // rounded corners.
    carte.addRoundedRect(QRectF(1, 1, 298, hauteur - 2), 7.5, 7.5);
    p.fillPath(carte, fond_titre);
    p.setRenderHint(QPainter::Antialiasing, false);

    QFont police = v.police;
    police.setPointSize(10);
    p.setFont(police);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(0, 0, 255));
    p.setPen(Qt::white);
    ecrit_centre(p, 150, 5, t.titre);

    p.setFont(v.police);
    // The painter is still in opaque mode, so the text background must change to the card's grey
    // here; otherwise the labels would keep the title's blue box.
    p.setBackground(fond_titre);
    p.setPen(Qt::black);
    ecrit_centre(p, 150, 25, t.maitre_ouvrage);
    ecrit_centre(p, 60, 45, t.reseau);
    ecrit_centre(p, 250, 45, QStringLiteral("VOIE: ") + t.voie);
    ecrit_centre(p, 150, 60, t.classe_unique);
    return image;
}

QByteArray octets_png(const QImage &image)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    if (!tampon.open(QIODevice::WriteOnly) || !image.save(&tampon, "PNG"))
        return {};
    return octets;
}

} // namespace carte_web
