// The lock of the program's carvolan.ini: a change waits a little for another program and then
// gives up without asking anything; a lock that cannot be taken stops the change; a carvolan.ini
// that is a link is still written, under the lock beside the file it leads to.

#include "core/ini_programme.h"

#include "base/fichiers_donnees.h"
#include "platform/verrou_fichier.h"

#include "support/attente_remplacee.h"
#include "support/boites_scriptees.h"
#include "support/dossier_temporaire.h"
#include "support/processus_fils.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray ini_initial = "[MONNAIE]\r\nTVA=20.0\r\n";

bool ecrit_port(fichier_ini &ini)
{
    return ini.ecrit(u"GPS", u"port", u"/dev/ttyUSB0");
}

// A listening socket bound at `chemin`, closed with the object.
class socket_a
{
public:
    explicit socket_a(const QString &chemin) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        const QByteArray nom = QFile::encodeName(chemin);
        std::copy(nom.begin(), nom.end(), adresse.sun_path);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0) << chemin.toStdString();
    }
    ~socket_a() { ::close(fd_); }
    socket_a(const socket_a &) = delete;
    socket_a &operator=(const socket_a &) = delete;

private:
    int fd_;
};

} // namespace

// Another program holding the lock makes a change wait, without any box: a lock given back
// meanwhile lets it through; one kept all the time makes it give up, the file unchanged.
TEST(ini_programme, attend_un_peu_puis_renonce_sans_rien_demander)
{
    dossier_temporaire d;
    const QString ini = d.ecrit("programme/carvolan.ini", ini_initial);
    boites_scriptees boites; // no box expected
    auto autre = std::make_unique<verrou_fichier>(chemin_verrou_ini_programme(ini));
    ASSERT_EQ(autre->essaie(), verrou_fichier::essai::pris);
    int attentes = 0;
    const attente_remplacee attente([&](std::chrono::microseconds) { ++attentes; });

    EXPECT_EQ(modifie_ini_programme(ini, ecrit_port), message_ini_programme_occupe(ini));
    EXPECT_EQ(d.lit("programme/carvolan.ini"), ini_initial);
    EXPECT_GT(attentes, 0);

    attentes = 0;
    const attente_remplacee rendu([&](std::chrono::microseconds) {
        if (++attentes == 3)
            autre.reset();
    });
    EXPECT_EQ(modifie_ini_programme(ini, ecrit_port), std::nullopt);
    EXPECT_EQ(fichier_ini(ini).lit(u"GPS", u"port"), "/dev/ttyUSB0");
    EXPECT_EQ(fichier_ini(ini).lit(u"MONNAIE", u"TVA"), "20.0");
}

// Something other than a regular file in the lock's place: the change is refused with a
// message naming the lock, carvolan.ini unchanged and nothing created where a link leads.
TEST(ini_programme, verrou_qui_n_est_pas_un_fichier_refuse)
{
    struct Cas
    {
        const char *nom;
        std::function<void(const QString &verrou, const dossier_temporaire &d)> place;
    };
    const Cas cas[] = {
        {"dossier", [](const QString &v, const dossier_temporaire &) { ASSERT_TRUE(QDir().mkdir(v)); }},
        {"FIFO", [](const QString &v, const dossier_temporaire &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(v).constData(), 0600), 0);
         }},
        {"périphérique", [](const QString &v, const dossier_temporaire &) {
             // The null device's numbers: a character device anyone may open.
             ASSERT_EQ(::mknod(QFile::encodeName(v).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
         }},
        {"lien pendant", [](const QString &v, const dossier_temporaire &d) {
             ASSERT_TRUE(QFile::link(d.chemin("dehors/verrou"), v));
         }},
        {"lien vers un fichier", [](const QString &v, const dossier_temporaire &d) {
             d.ecrit("dehors/fichier", "dehors");
             ASSERT_TRUE(QFile::link(d.chemin("dehors/fichier"), v));
         }},
    };
    for (const Cas &c : cas) {
        dossier_temporaire d;
        ASSERT_TRUE(QDir().mkpath(d.chemin("dehors")));
        const QString ini = d.ecrit("programme/carvolan.ini", ini_initial);
        const QString verrou = chemin_verrou_ini_programme(ini);
        c.place(verrou, d);
        boites_scriptees boites;
        EXPECT_EQ(modifie_ini_programme(ini, ecrit_port), message_verrou_ini_programme(verrou, ini)) << c.nom;
        EXPECT_EQ(d.lit("programme/carvolan.ini"), ini_initial) << c.nom;
        EXPECT_FALSE(d.existe("dehors/verrou")) << c.nom;
    }
    // A socket cannot even be opened.
    dossier_temporaire d;
    const QString ini = d.ecrit("programme/carvolan.ini", ini_initial);
    const socket_a socket(chemin_verrou_ini_programme(ini));
    EXPECT_EQ(modifie_ini_programme(ini, ecrit_port),
              message_verrou_ini_programme(chemin_verrou_ini_programme(ini), ini));
    EXPECT_EQ(d.lit("programme/carvolan.ini"), ini_initial);
}

// carvolan.ini may be a link, to one file that several program folders share: the file it leads
// to is changed, the link stays, and both folders take the one lock beside that file.
TEST(ini_programme, lien_suivi_sous_le_verrou_de_sa_cible)
{
    dossier_temporaire d;
    const QString commun = d.ecrit("commun/carvolan.ini", ini_initial);
    ASSERT_TRUE(QDir().mkpath(d.chemin("programme")) && QDir().mkpath(d.chemin("autre")));
    ASSERT_TRUE(QFile::link(commun, d.chemin("programme/carvolan.ini")));
    ASSERT_TRUE(QFile::link("../commun/carvolan.ini", d.chemin("autre/carvolan.ini")));
    EXPECT_EQ(chemin_verrou_ini_programme(d.chemin("programme/carvolan.ini")), d.chemin("commun/.carvolan.ini.verrou"));
    EXPECT_EQ(chemin_verrou_ini_programme(d.chemin("autre/carvolan.ini")), d.chemin("commun/.carvolan.ini.verrou"));

    EXPECT_EQ(modifie_ini_programme(d.chemin("programme/carvolan.ini"), ecrit_port), std::nullopt);
    EXPECT_TRUE(QFileInfo(d.chemin("programme/carvolan.ini")).isSymLink());
    EXPECT_EQ(fichier_ini(commun).lit(u"GPS", u"port"), "/dev/ttyUSB0");
    EXPECT_FALSE(d.existe("programme/.carvolan.ini.verrou"));
}

// A program folder the user cannot write to: whether the lock file is there or cannot even be
// made, the change says the file cannot be written, and nothing changes.
TEST(ini_programme, dossier_en_lecture_seule_dit_l_ecriture_impossible)
{
    for (const bool verrou_present : {false, true}) {
        dossier_temporaire d;
        const QString ini = d.ecrit("programme/carvolan.ini", ini_initial);
        if (verrou_present)
            d.ecrit("programme/.carvolan.ini.verrou", {});
        const dossier_lecture_seule protege(d, QStringLiteral("programme"));
        EXPECT_TRUE(ecriture_refusee(
            d.chemin(), [&] { return reponse(modifie_ini_programme(ini, ecrit_port)); }, message_echec_ecriture(ini),
            utilisateur_ordinaire))
            << verrou_present;
    }
}
