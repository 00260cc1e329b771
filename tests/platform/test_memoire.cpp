/*
 * Checks how the memory load percentage is derived from meminfo text, and that vectors using the
 * large-page allocator keep their contents. Handwritten files in a temporary folder give exact
 * answers, while the real machine can only be held to a range.
 */
#include "platform/memoire.h"
#include "support/dossier_temporaire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

TEST(memoire, charge_depuis_meminfo)
{
    struct Cas { const char *nom; const char *contenu; std::optional<int> attendu; };
    // The load is the share of MemTotal that is not MemAvailable: (1000 - 750) / 1000 gives 25,
    // and 2 / 3 rounds to 67. MemFree never stands in for a missing MemAvailable, and a zero total
    // gives no value.
    const Cas cas[] = {
        {"quart_utilise", "MemTotal:  1000 kB\nMemFree:  10 kB\nMemAvailable:  750 kB\n", 25},
        {"arrondi", "MemTotal: 3 kB\nMemAvailable: 1 kB\n", 67},
        {"ordre_quelconque", "MemAvailable: 0 kB\nMemTotal: 8 kB\n", 100},
        {"sans_available", "MemTotal: 1000 kB\nMemFree: 10 kB\n", std::nullopt},
        {"total_nul", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"illisible", "MemTotal: beaucoup\nMemAvailable: 1 kB\n", std::nullopt},
    };
    dossier_temporaire dossier;
    for (const Cas &c : cas) {
        const QString chemin = dossier.ecrit(QString::fromLatin1(c.nom), c.contenu);
        EXPECT_EQ(charge_memoire_pourcent(chemin), c.attendu) << c.nom;
    }
    EXPECT_EQ(charge_memoire_pourcent(dossier.chemin("absent")), std::nullopt);
}

TEST(memoire, la_machine_repond)
{
    const std::optional<int> charge = charge_memoire_pourcent();
    ASSERT_TRUE(charge.has_value());
    EXPECT_GE(*charge, 0);
    EXPECT_LE(*charge, 100);
}

// An array of the large-page allocator, small or large, holds what is put in it as any
// other; a large one starts on a 2 MiB boundary, where a large page can back it.
TEST(memoire, tableaux_en_grandes_pages)
{
    for (const std::size_t nombre : {std::size_t(1000), seuil_grandes_pages / sizeof(std::uint64_t) * 3 + 7}) {
        std::vector<std::uint64_t, allocateur_grandes_pages<std::uint64_t>> valeurs;
        // Growing without reserve makes the vector reallocate repeatedly, so blocks of many sizes
        // pass through the allocator.
        for (std::size_t i = 0; i < nombre; ++i)
            valeurs.push_back(i * 2654435761u);
        std::vector<std::uint64_t, allocateur_grandes_pages<std::uint64_t>> copie = valeurs;
        // clear keeps the capacity; shrink_to_fit asks for the block back, so a copy sharing it
        // would show.
        valeurs.clear();
        valeurs.shrink_to_fit();
        ASSERT_EQ(copie.size(), nombre);
        for (std::size_t i = 0; i < nombre; ++i)
            ASSERT_EQ(copie[i], i * 2654435761u) << i;
        if (nombre * sizeof(std::uint64_t) >= seuil_grandes_pages) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copie.data()) % (std::uintptr_t(2) << 20), 0u);
        }
    }
}
