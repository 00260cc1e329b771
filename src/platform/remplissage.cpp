#include "platform/remplissage.h"

#include <cstdint>
#include <vector>

qint64 remplit_jusqu_a_bordure(QImage &image, QPoint depart, QRgb bordure, QRgb remplissage)
{
    if (image.isNull() || !image.rect().contains(depart))
        return 0;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);

    const int largeur = image.width();
    const int hauteur = image.height();
    const QRgb couleur_bordure = bordure & 0x00FFFFFFu;
    const QRgb couleur_remplissage =
        image.format() == QImage::Format_RGB32 ? (remplissage | 0xFF000000u) : remplissage;

    // Pixels already filled. The fill colour itself cannot serve as the mark: a pixel of
    // that colour present before the fill must not stop it.
    std::vector<std::uint8_t> fait(std::size_t(largeur) * std::size_t(hauteur), 0);
    auto ligne = [&](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)); };
    auto libre = [&](const QRgb *pixels, const std::uint8_t *marques, int x) {
        return !marques[x] && (pixels[x] & 0x00FFFFFFu) != couleur_bordure;
    };

    if ((ligne(depart.y())[depart.x()] & 0x00FFFFFFu) == couleur_bordure)
        return 0;

    // Seeds: one pixel per stretch still to fill. Each seed's whole horizontal stretch is
    // filled at once, then the stretches touching it above and below are seeded.
    std::vector<QPoint> graines;
    graines.reserve(1024);
    graines.push_back(depart);
    qint64 remplis = 0;
    while (!graines.empty()) {
        const QPoint g = graines.back();
        graines.pop_back();
        QRgb *pixels = ligne(g.y());
        std::uint8_t *marques = fait.data() + std::size_t(g.y()) * std::size_t(largeur);
        if (!libre(pixels, marques, g.x()))
            continue;
        int gauche = g.x();
        while (gauche > 0 && libre(pixels, marques, gauche - 1))
            --gauche;
        int droite = g.x();
        while (droite + 1 < largeur && libre(pixels, marques, droite + 1))
            ++droite;
        for (int x = gauche; x <= droite; ++x) {
            pixels[x] = couleur_remplissage;
            marques[x] = 1;
        }
        remplis += droite - gauche + 1;

        for (const int y : {g.y() - 1, g.y() + 1}) {
            if (y < 0 || y >= hauteur)
                continue;
            const QRgb *voisins = ligne(y);
            const std::uint8_t *marques_voisines = fait.data() + std::size_t(y) * std::size_t(largeur);
            bool dans_etendue = false;
            for (int x = gauche; x <= droite; ++x) {
                const bool l = libre(voisins, marques_voisines, x);
                if (l && !dans_etendue)
                    graines.emplace_back(x, y);
                dans_etendue = l;
            }
        }
    }
    return remplis;
}
