/*
 * Keeps drawn texts from one redraw to the next. a_jour() compares key and size and, on a
 * mismatch, clears the picture for the caller to draw on. termine() then scans it into runs of
 * opaque pixels, which compose() copies; before that there are no runs and net_ is false.
 */
#include "core/calque_textes.h"

#include "platform/dessin_en_parties.h"

#include <cstring>

bool calque_textes::a_jour(const cle_calque &cle, QSize taille)
{
    if (valide_ && image_.size() == taille && cle_ == cle.octets())
        return true;
    cle_ = cle.octets();
    if (image_.size() != taille || image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_ = QImage(taille, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    traits_.clear();
    valide_ = true;
    net_ = false;
    return false;
}

void calque_textes::termine()
{
    traits_.clear();
    net_ = true;
    const int largeur = image_.width();
    for (int y = 0; y < image_.height(); ++y) {
        const QRgb *ligne = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
        int x = 0;
        while (x < largeur) {
            if (quatre_transparents(ligne, x, largeur)) {
                x += 4;
                continue;
            }
            const QRgb alpha = ligne[x] >> 24;
            if (alpha == 0) {
                ++x;
                continue;
            }
            if (alpha != 0xFF)
                net_ = false;
            const int debut = x;
            while (x < largeur && (ligne[x] >> 24) == 0xFF)
                ++x;
            // A translucent pixel starts no run, so x must step here or the loop would never end.
            // Alphas 0, 255, 255, 128 give one run at x = 1, length 2.
            if (x > debut)
                traits_.push_back({y, debut, x - debut});
            else
                ++x;
        }
    }
}

void calque_textes::compose(QImage &carte) const
{
    if (!valide_ || carte.size() != image_.size())
        return;
    for (const trait &t : traits_) {
        const QRgb *source = reinterpret_cast<const QRgb *>(image_.constScanLine(t.y)) + t.x;
        QRgb *cible = reinterpret_cast<QRgb *>(carte.scanLine(t.y)) + t.x;
        // At alpha 255 premultiplied and plain colours have equal bytes, so no conversion is
        // needed.
        std::memcpy(cible, source, std::size_t(t.longueur) * sizeof(QRgb));
    }
}

void calque_textes::oublie()
{
    valide_ = false;
    cle_.clear();
    traits_.clear();
    image_ = QImage();
}
