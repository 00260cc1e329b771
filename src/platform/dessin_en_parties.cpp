/*
 * Merges pictures drawn separately into one, and supplies the pictures they are drawn on. The rows
 * are split into bands copied in parallel, while inside a band the parts keep their order, so the
 * last opaque pixel wins.
 */
#include "platform/dessin_en_parties.h"

#include <atomic>

void prepare_part(QImage &part, QSize taille)
{
    if (part.size() != taille || part.format() != QImage::Format_ARGB32_Premultiplied)
        part = QImage(taille, QImage::Format_ARGB32_Premultiplied);
    // A kept picture still holds the previous drawing's pixels.
    part.fill(Qt::transparent);
}

std::vector<QImage> &images_parties(std::size_t nombre)
{
    // Only ever grows, so it may hold more pictures than asked for.
    static std::vector<QImage> images;
    if (images.size() < nombre)
        images.resize(nombre);
    return images;
}

bool copie_parties(QImage &cible, std::span<const QImage> parts)
{
    const int lignes = cible.height();
    const int colonnes = cible.width();
    std::atomic<bool> opaques = true;
    cible.bits(); // detached here, not by the threads' scanLine()
    const std::size_t bandes = parts_processeur(std::size_t(lignes) / 32);
    en_parallele(bandes, [&](std::size_t k) {
        // Each band starts where the previous one ends, so no row has two writers: 100 rows in 3
        // bands give 0-33, 33-66 and 66-100, ends excluded.
        const int premiere = int(std::size_t(lignes) * k / bandes);
        const int derniere = int(std::size_t(lignes) * (k + 1) / bandes);
        bool bandes_opaques = true;
        for (const QImage &part : parts)
            for (int y = premiere; y < derniere; ++y) {
                const QRgb *source = reinterpret_cast<const QRgb *>(part.constScanLine(y));
                QRgb *ligne = reinterpret_cast<QRgb *>(cible.scanLine(y));
                int x = 0;
                while (x < colonnes) {
                    if (quatre_transparents(source, x, colonnes)) {
                        x += 4;
                        continue;
                    }
                    const QRgb alpha = source[x] >> 24;
                    if (alpha == 0xFF)
                        ligne[x] = source[x];
                    else if (alpha != 0)
                        bandes_opaques = false;
                    ++x;
                }
            }
        // Written at most once per band, after its rows; the other bands still run to their end.
        if (!bandes_opaques)
            opaques = false;
    });
    return opaques;
}
