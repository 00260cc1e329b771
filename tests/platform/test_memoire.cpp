#include "platform/memoire.h"
#include "support/dossier_temporaire.h"

#include <gtest/gtest.h>

TEST(memoire, charge_depuis_meminfo)
{
    struct Cas { const char *nom; const char *contenu; std::optional<int> attendu; };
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
