// The cores the program sizes its pools from: a cgroup quota read from its files, and the
// affinity mask a process is started under.

#include "platform/coeurs_utilisables.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

TEST(coeurs_utilisables, quota_du_groupe)
{
    const struct { const char *texte; std::optional<unsigned> attendu; } cpu_max[] = {
        {"max 100000\n", std::nullopt},
        {"200000 100000\n", 2},
        {"150000 100000", 2}, // a part of a core is a core more
        {"50000 100000\n", 1},
        {"800000 100000", 8},
        {"0 100000", std::nullopt},
        {"200000 0", std::nullopt},
        {"-1 100000", std::nullopt},
        {"200000", std::nullopt},
        {"deux cent mille 100000", std::nullopt},
        {"200000x 100000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cpu_max)
        EXPECT_EQ(coeurs_cpu_max(c.texte), c.attendu) << '"' << c.texte << '"';

    EXPECT_EQ(coeurs_cfs("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(coeurs_cfs("250000\n", "100000\n"), 3u);
    EXPECT_EQ(coeurs_cfs("", "100000"), std::nullopt);
}

// The tightest limit of the group and its parents counts, whichever hierarchy holds it.
TEST(coeurs_utilisables, quota_des_groupes_parents)
{
    dossier_temporaire d;
    const std::string racine = d.chemin().toStdString();
    d.ecrit("cpu.max", "max 100000\n");
    d.ecrit("conteneur/cpu.max", "300000 100000\n");
    d.ecrit("conteneur/tache/cpu.max", "max 100000\n");
    EXPECT_EQ(coeurs_quota_cgroup("0::/conteneur/tache\n", racine), 3u);
    EXPECT_EQ(coeurs_quota_cgroup("0::/\n", racine), std::nullopt);
    EXPECT_EQ(coeurs_quota_cgroup("0::/ailleurs\n", racine), std::nullopt);

    d.ecrit("cpu,cpuacct/lot/cpu.cfs_quota_us", "150000\n");
    d.ecrit("cpu,cpuacct/lot/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(coeurs_quota_cgroup("4:memory:/lot\n2:cpu,cpuacct:/lot\n0::/\n", racine), 2u);
    EXPECT_EQ(coeurs_quota_cgroup("2:cpu,cpuacct:/lot\n0::/conteneur\n", racine), 2u);
    EXPECT_EQ(coeurs_quota_cgroup("4:memory:/lot\n", racine), std::nullopt);
    EXPECT_EQ(coeurs_quota_cgroup("illisible", racine), std::nullopt);
}

// A process started on fewer processors than the machine has (taskset, a container's cpuset)
// sizes its pools to them.
TEST(coeurs_utilisables, masque_d_affinite)
{
    cpu_set_t masque;
    ASSERT_EQ(sched_getaffinity(0, sizeof masque, &masque), 0);
    std::vector<int> permis;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &masque))
            permis.push_back(c);
    ASSERT_FALSE(permis.empty());
    EXPECT_EQ(coeurs_affinite(), unsigned(permis.size()));

    for (const std::size_t n : {std::size_t(1), std::size_t(2)}) {
        if (n > permis.size())
            continue;
        const std::optional<QString> vu = reponse_du_fils(
            [&] {
                cpu_set_t reduit;
                CPU_ZERO(&reduit);
                for (std::size_t k = 0; k < n; ++k)
                    CPU_SET(permis[k], &reduit);
                if (sched_setaffinity(0, sizeof reduit, &reduit) != 0)
                    return QStringLiteral("sched_setaffinity refusé");
                return QStringLiteral("%1 %2").arg(compte_coeurs_utilisables()).arg(*coeurs_affinite());
            },
            {});
        // A cgroup quota may allow fewer still, never more.
        const unsigned attendu = std::min<unsigned>(unsigned(n), compte_coeurs_utilisables());
        EXPECT_EQ(vu, QStringLiteral("%1 %2").arg(attendu).arg(n)) << n;
    }
}
