#include "memoire.h"

#include "platform/nombres.h"

#include <QFile>
#include <malloc.h>

namespace {

// "MemTotal:       24591108 kB" -> 24591108
std::optional<qint64> valeur_kb(const QByteArray &ligne)
{
    const qsizetype deux_points = ligne.indexOf(':');
    QByteArray reste = ligne.mid(deux_points + 1).trimmed();
    if (reste.endsWith("kB"))
        reste.chop(2);
    return nombres::lit_entier(QString::fromLatin1(reste));
}

} // namespace

std::optional<int> charge_memoire_pourcent(const QString &chemin_meminfo)
{
    QFile f(chemin_meminfo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Files of /proc report a size of 0: read to the end rather than test atEnd().
    std::optional<qint64> total, disponible;
    const QList<QByteArray> lignes = f.readAll().split('\n');
    for (const QByteArray &ligne : lignes) {
        if (ligne.startsWith("MemTotal:"))
            total = valeur_kb(ligne);
        else if (ligne.startsWith("MemAvailable:"))
            disponible = valeur_kb(ligne);
    }
    if (!total || !disponible || *total <= 0 || *disponible < 0 || *disponible > *total)
        return std::nullopt;
    return int(nombres::arrondi(100.0 * double(*total - *disponible) / double(*total)));
}

void garde_memoire_liberee()
{
    // A fixed threshold also stops glibc from moving it on its own, which would send blocks
    // between the heap and fresh mappings from one run to the next.
    constexpr int plus_grand_bloc_du_tas = 32 * 1024 * 1024;
    constexpr int tas_garde = 256 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, plus_grand_bloc_du_tas);
    mallopt(M_TRIM_THRESHOLD, tas_garde);
}
