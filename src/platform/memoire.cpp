#include "memoire.h"

#include "platform/nombres.h"

#include <QFile>
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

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

namespace {

constexpr std::size_t grande_page = std::size_t(2) << 20;

std::size_t en_grandes_pages(std::size_t octets)
{
    return (octets + grande_page - 1) / grande_page * grande_page;
}

} // namespace

void *alloue_grandes_pages(std::size_t octets)
{
    const std::size_t longueur = en_grandes_pages(octets);
    // One page more, so that the range can start on a 2 MiB boundary; the rest is given back.
    void *brut = ::mmap(nullptr, longueur + grande_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (brut == MAP_FAILED)
        throw std::bad_alloc();
    const auto adresse = reinterpret_cast<std::uintptr_t>(brut);
    const std::uintptr_t debut = (adresse + grande_page - 1) & ~std::uintptr_t(grande_page - 1);
    if (debut > adresse)
        ::munmap(brut, debut - adresse);
    if (const std::size_t apres = grande_page - (debut - adresse); apres > 0)
        ::munmap(reinterpret_cast<void *>(debut + longueur), apres);
    // Only a wish: where the system lends no such page, plain ones come.
    (void)::madvise(reinterpret_cast<void *>(debut), longueur, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(debut);
}

void libere_grandes_pages(void *adresse, std::size_t octets) noexcept
{
    ::munmap(adresse, en_grandes_pages(octets));
}
