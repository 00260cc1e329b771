#include "platform/verrou_fichier.h"

#include "support/dossier_temporaire.h"
#include "support/fichiers_hostiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using essai = verrou_fichier::essai;

TEST(verrou_fichier, un_seul_detenteur_a_la_fois)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(".verrou");
    verrou_fichier premier(chemin);
    verrou_fichier second(chemin);
    ASSERT_EQ(premier.essaie(), essai::pris);
    EXPECT_EQ(second.essaie(), essai::occupe);
    premier.libere();
    EXPECT_EQ(second.essaie(), essai::pris);
    // The file stays, empty, for the next holder.
    second.libere();
    EXPECT_TRUE(QFileInfo(chemin).isFile());
    EXPECT_EQ(QFileInfo(chemin).size(), 0);

    EXPECT_EQ(verrou_fichier(dossier.chemin("absent/.verrou")).essaie(), essai::impossible);
}

// A holder killed before it released the lock leaves no stale lock behind.
TEST(verrou_fichier, detenteur_tue_ne_bloque_plus)
{
    dossier_temporaire dossier;
    const QString chemin = dossier.chemin(".verrou");
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    std::fflush(nullptr);
    const pid_t fils = ::fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
        verrou_fichier verrou(chemin);
        const char pris = verrou.essaie() == essai::pris ? 'o' : 'n';
        (void)::write(tube[1], &pris, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(tube[1]);
    char pris = 0;
    ASSERT_EQ(::read(tube[0], &pris, 1), 1);
    ::close(tube[0]);
    EXPECT_EQ(pris, 'o');
    verrou_fichier verrou(chemin);
    EXPECT_EQ(verrou.essaie(), essai::occupe);
    ::kill(fils, SIGKILL);
    ASSERT_EQ(::waitpid(fils, nullptr, 0), fils);
    EXPECT_EQ(verrou.essaie(), essai::pris);
}

// A lock file that is no regular file, or a link (any received base can carry one), cannot be
// taken: a device or a FIFO locked here would seem held while another program locks a file
// of its own, and a link would lock, or create, a file out of the base.
TEST(verrou_fichier, verrou_qui_n_est_pas_un_fichier_jamais_pris)
{
    for (const cas_hostile &c : cas_hostiles) {
        SCOPED_TRACE(c.nom);
        dossier_temporaire dossier;
        const QString dehors = dossier.ecrit("dehors/victime", {});
        const QString chemin = dossier.chemin(".carvolan.verrou");
        place_hostile(chemin, c.genre, dehors);
        verrou_fichier verrou(chemin);
        EXPECT_EQ(verrou.essaie(), essai::impossible);
        EXPECT_FALSE(verrou.pris());
        EXPECT_FALSE(dossier.existe("dehors/victime.absent"));
    }
}
