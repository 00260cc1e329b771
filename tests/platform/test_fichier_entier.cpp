// The one path every rewrite of a file takes: a full disk at any point of the write or a
// read-only folder leaves the old bytes and no temporary file; an interrupted write leaves a
// temporary file that the next write of the same file removes, and nothing else.

#include "platform/fichier_entier.h"
#include "platform/fichier_type.h"
#include "platform/verrou_fichier.h"
#include "support/dossier_temporaire.h"
#include "support/fichiers_hostiles.h"
#include "support/processus_fils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ancien = "ancien contenu\r\n";

// 40 KB: more than any buffer of the layers below, so that the failure can come at the first
// write or in the middle; a small content fails only when the data are pushed to the disk.
QByteArray nouveau_contenu()
{
    QByteArray octets;
    for (int i = 0; i < 4000; ++i)
        octets += "ligne " + QByteArray::number(i).rightJustified(3, '0') + '\n';
    return octets;
}

QStringList noms_du_dossier(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(fichier_entier, disque_plein_a_tout_moment_laisse_l_original)
{
    const QByteArray nouveau = nouveau_contenu();
    const QByteArray petit = "[a]\r\nk=2\r\n";
    struct Cas { qint64 limite; QByteArray octets; };
    const Cas cas[] = {{0, petit}, {5, petit}, {0, nouveau}, {1, nouveau}, {ancien.size(), nouveau},
                       {4096, nouveau}, {16384, nouveau}, {nouveau.size() - 1, nouveau}};
    for (const Cas &c : cas) {
        const qint64 limite = c.limite;
        const QByteArray &octets = c.octets;
        dossier_temporaire d;
        const QString chemin = d.ecrit("f.dat", ancien);
        EXPECT_TRUE(ecriture_refusee(d.chemin(), [&] { return reponse(ecrit_fichier_entier(chemin, octets)); },
                                     reponse_echec, {limite, false}))
            << "limite " << limite;
        // A file not there before is not created.
        EXPECT_TRUE(ecriture_refusee(d.chemin(),
                                     [&] { return reponse(ecrit_fichier_entier(d.chemin("neuf.dat"), octets)); },
                                     reponse_echec, {limite, false}))
            << "limite " << limite;
    }

    // With room enough, the same child writes it whole.
    dossier_temporaire d;
    const QString chemin = d.ecrit("f.dat", ancien);
    EXPECT_EQ(reponse_du_fils([&] { return reponse(ecrit_fichier_entier(chemin, nouveau)); },
                              {nouveau.size(), false}),
              reponse_reussie);
    EXPECT_EQ(d.lit("f.dat"), nouveau);
    EXPECT_EQ(noms_du_dossier(d.chemin()), QStringList{"f.dat"});
}

TEST(fichier_entier, dossier_en_lecture_seule_laisse_l_original)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit("base/f.dat", ancien);
    dossier_lecture_seule garde(d, "base");
    EXPECT_TRUE(ecriture_refusee(d.chemin(), [&] { return reponse(ecrit_fichier_entier(chemin, "nouveau")); },
                                 reponse_echec, utilisateur_ordinaire));
    // A folder in the file's place, or no folder at all.
    EXPECT_TRUE(ecriture_refusee(d.chemin(), [&] { return reponse(ecrit_fichier_entier(d.chemin("base"), "x")); },
                                 reponse_echec, {}));
    EXPECT_FALSE(ecrit_fichier_entier(d.chemin("absent/f.dat"), "x"));
    EXPECT_FALSE(d.existe("absent"));
}

TEST(fichier_entier, ecriture_interrompue_nettoyee_a_la_suivante)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit("f.dat", ancien);
    // The program killed between the temporary file and the rename.
    const std::optional<QString> tue = reponse_du_fils(
        [&] {
            remplacement_fichier r(chemin);
            if (r.prepare("interrompu"))
                ::kill(::getpid(), SIGKILL);
            return QString();
        },
        {});
    EXPECT_FALSE(tue);
    EXPECT_EQ(d.lit("f.dat"), ancien);
    const QStringList apres_arret = noms_du_dossier(d.chemin());
    ASSERT_EQ(apres_arret.size(), 2);
    const QString reste = apres_arret.filter(QStringLiteral(".f.dat.ecriture-")).value(0);
    EXPECT_EQ(reste.size(), QStringLiteral(".f.dat.ecriture-").size() + 6) << reste.toStdString();

    // Names that only look like ours, another file's leftover, and a temporary file whose
    // writer is still at work (it holds the lock) all stay.
    const QStringList etrangers = {".f.dat.ecriture-abc12", ".f.dat.ecriture-abc1234", "f.dat.ecriture-abc123",
                                   ".f.dat.ecriture-abc12!", ".F.DAT.ecriture-abc123", ".g.dat.ecriture-abc123",
                                   ".f.dat.ecriture-"};
    for (const QString &nom : etrangers)
        d.ecrit(nom, "garde");
    const QString en_cours = d.ecrit(".f.dat.ecriture-EnCour", "en cours");
    const int verrou = ::open(QFile::encodeName(en_cours).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(verrou, 0);
    ASSERT_EQ(::flock(verrou, LOCK_EX), 0);

    ASSERT_TRUE(ecrit_fichier_entier(chemin, "suivant"));
    ::close(verrou);
    EXPECT_EQ(d.lit("f.dat"), "suivant");
    QStringList attendus = etrangers;
    attendus << "f.dat" << ".f.dat.ecriture-EnCour";
    attendus.sort();
    EXPECT_EQ(noms_du_dossier(d.chemin()), attendus);
    for (const QString &nom : etrangers)
        EXPECT_EQ(d.lit(nom), "garde") << nom.toStdString();
}

TEST(fichier_entier, droits_et_lien_du_fichier_remplace)
{
    dossier_temporaire d;
    const QString chemin = d.ecrit("f.dat", ancien);
    const QByteArray nom = QFile::encodeName(chemin);
    ASSERT_EQ(::chmod(nom.constData(), 0640), 0);
    ASSERT_TRUE(ecrit_fichier_entier(chemin, "nouveau"));
    struct stat etat;
    ASSERT_EQ(::stat(nom.constData(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0640u);

    // Through a link (the program's own files only), the target is replaced and the link stays
    // a link.
    ASSERT_TRUE(QFile::link(chemin, d.chemin("lien.dat")));
    ASSERT_TRUE(ecrit_fichier_entier(d.chemin("lien.dat"), "par le lien", ouverture_confinee::liens::suivis));
    EXPECT_TRUE(QFileInfo(d.chemin("lien.dat")).isSymLink());
    EXPECT_EQ(d.lit("f.dat"), "par le lien");
    EXPECT_EQ(noms_du_dossier(d.chemin()), QStringList({"f.dat", "lien.dat"}));
}

// Leftovers of several files in two folders cleared in one call; a file not named keeps its
// own.
TEST(fichier_entier, ecritures_abandonnees_de_plusieurs_fichiers)
{
    dossier_temporaire d;
    ASSERT_TRUE(QDir(d.chemin()).mkpath(QStringLiteral("annee")));
    for (const char *nom : {".a.dat.ecriture-abc123", ".c.dat.ecriture-abc123", "annee/.b.dat.ecriture-Zz9876",
                            "annee/.a.dat.ecriture-abc123"})
        d.ecrit(QString::fromLatin1(nom), "reste");
    efface_ecritures_abandonnees(QStringList{d.chemin() + QStringLiteral("/a.dat"),
                                             d.chemin() + QStringLiteral("/annee/b.dat")});
    EXPECT_EQ(noms_du_dossier(d.chemin()), QStringList({".c.dat.ecriture-abc123"}));
    EXPECT_EQ(noms_du_dossier(d.chemin() + QStringLiteral("/annee")), QStringList({".a.dat.ecriture-abc123"}));
}

// A folder built beside its place: dropped, it goes; installed, it takes its name at once;
// one whose builder died is cleared, one whose builder lives is left alone.
TEST(fichier_entier, dossier_en_construction)
{
    dossier_temporaire d;
    const QString cible = d.chemin("save_1");
    {
        dossier_en_construction abandonne;
        ASSERT_TRUE(abandonne.cree(cible));
        ASSERT_TRUE(ecrit_fichier_entier(QDir(abandonne.chemin()).filePath("a.html"), "a"));
    }
    EXPECT_EQ(QDir(d.chemin()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    dossier_en_construction vivant;
    ASSERT_TRUE(vivant.cree(cible));
    const QString laisse = d.chemin(".save_2.ecriture-a1B2c3");
    ASSERT_TRUE(QDir().mkpath(laisse + "/sous"));
    d.ecrit(".save_2.ecriture-a1B2c3/.b.png.ecriture-x1y2z3", "b");
    efface_dossiers_abandonnes(d.chemin());
    EXPECT_FALSE(QFileInfo::exists(laisse));
    EXPECT_TRUE(QFileInfo::exists(vivant.chemin()));

    ASSERT_TRUE(ecrit_fichier_entier(QDir(vivant.chemin()).filePath("a.html"), "a"));
    ASSERT_TRUE(vivant.installe());
    EXPECT_EQ(d.lit("save_1/a.html"), "a");
    EXPECT_EQ(QDir(d.chemin()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"save_1"});
    // Something took the name meanwhile: refused, the other left as it is.
    dossier_en_construction second;
    ASSERT_TRUE(second.cree(cible));
    EXPECT_FALSE(second.installe());
    EXPECT_EQ(d.lit("save_1/a.html"), "a");
}

// A FIFO in a file's place (a base from elsewhere, a backup disk) is no file to read: the read
// fails at once instead of waiting for a writer that never comes. Run in a child process that
// an alarm ends should it wait.
TEST(fichier_entier, fifo_refusee_sans_attente)
{
    const dossier_temporaire d;
    const QString fifo = d.chemin("sections.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const std::optional<QString> lu = reponse_du_fils(
        [&] {
            ::alarm(20);
            return lit_fichier_entier(fifo) ? QStringLiteral("lu") : QStringLiteral("refusé");
        },
        {});
    EXPECT_EQ(lu, QStringLiteral("refusé"));
    EXPECT_EQ(ouvre_en_lecture(fifo), -1);
}

// A base's file, or its lock, that is a link is never followed: its target may lie out of the
// base. The program's own files may still be links.
TEST(fichier_entier, lien_a_la_place_d_un_fichier_de_base_jamais_suivi)
{
    const dossier_temporaire d;
    const QString dehors = d.ecrit("dehors.dat", "hors de la base");
    const QString lien = d.chemin("sections.dat");
    ASSERT_TRUE(QFile::link(dehors, lien));

    fichier_type<char> f;
    EXPECT_FALSE(f.ouvre(lien, mode_fichier::lecture));
    EXPECT_FALSE(f.ouvre(lien, mode_fichier::creation));
    EXPECT_EQ(d.lit("dehors.dat"), "hors de la base");
    EXPECT_EQ(lit_fichier_entier(lien, ouverture_confinee::liens::suivis), QByteArray("hors de la base"));

    const QString verrou = d.chemin(".carvolan.verrou");
    ASSERT_TRUE(QFile::link(d.chemin("cree_dehors"), verrou));
    EXPECT_EQ(verrou_fichier(verrou).essaie(), verrou_fichier::essai::impossible);
    EXPECT_FALSE(QFileInfo::exists(d.chemin("cree_dehors")));
}

// Whatever a received base holds in the place of one of its files, the whole-file reader and
// writer neither read nor write through it, nor leave anything behind: a link is refused, not
// followed out of the base, and what is no regular file is refused at once. Each case runs in a
// child process that an alarm ends should it wait.
TEST(fichier_entier, fichier_de_base_hostile_ni_lu_ni_remplace)
{
    for (const cas_hostile &c : cas_hostiles) {
        SCOPED_TRACE(c.nom);
        const dossier_temporaire d;
        const QString dehors = d.ecrit("dehors/victime.dat", "à garder");
        const QString chemin = d.chemin("base/configur.ini");
        ASSERT_TRUE(QDir().mkpath(d.chemin("base")));
        place_hostile(chemin, c.genre, dehors);
        const auto avant = etat_disque(d.chemin());
        const std::optional<QString> reponse = reponse_du_fils(
            [&] {
                ::alarm(20);
                remplacement_fichier en_deux_temps(chemin);
                return QStringLiteral("%1 %2 %3")
                    .arg(lit_fichier_entier(chemin) ? "lu" : "non lu")
                    .arg(ecrit_fichier_entier(chemin, "écrit") ? "écrit" : "non écrit")
                    .arg(en_deux_temps.prepare("préparé") ? "préparé" : "non préparé");
            },
            {});
        EXPECT_EQ(reponse, QStringLiteral("non lu non écrit non préparé"));
        EXPECT_EQ(etat_disque(d.chemin()), avant);
    }
}
