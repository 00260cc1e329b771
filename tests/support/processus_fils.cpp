/*
 * Runs test work in forked children, so that resource limits, dropped root rights and endless
 * loops stay out of the test process. An answer comes back through a pipe and counts only when the
 * child exits with 0; for programs run side by side, the exit codes are the result. The refusal
 * check lists the disk, runs the write in a child, compares its answer, then lists the disk again.
 * A small tmpfs can also be mounted to bring about a full disk.
 */
#include "processus_fils.h"

#include "core/ini_programme.h"
#include "core/verrou_base.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t uid_nobody = 65534;
constexpr gid_t gid_nogroup = 65534;

// The address space the process holds, in bytes; 0 when it cannot be read.
rlim_t espace_adresses()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first field of statm is the total size in pages, hence the product with the page size.
    return rlim_t(statm.readLine().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
}

bool prend_conditions(const conditions_fils &conditions)
{
    if (conditions.memoire_en_plus) {
        // The limit counts from what the process already holds: with 200 MiB held and 50 MiB
        // granted, it is set at 250 MiB. A size read as 0 fails rather than set a limit below what
        // is in use.
        const rlim_t tenu = espace_adresses();
        const struct rlimit r{tenu + rlim_t(*conditions.memoire_en_plus), tenu + rlim_t(*conditions.memoire_en_plus)};
        if (tenu == 0 || ::setrlimit(RLIMIT_AS, &r) != 0)
            return false;
    }
    if (conditions.taille_max_fichier) {
        const rlim_t limite = rlim_t(*conditions.taille_max_fichier);
        const struct rlimit r{limite, limite};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            return false;
        // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
        // child, so the code under test gets to handle the error.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    // The user id goes last, because changing the groups needs the root rights it gives up. A
    // process that is not root goes on as it is, and this still counts as success.
    if (conditions.sans_privileges && ::geteuid() == 0)
        return ::setgroups(0, nullptr) == 0 && ::setgid(gid_nogroup) == 0 && ::setuid(uid_nobody) == 0;
    return true;
}

// Repeats write() until every byte is out, as one call may take only part of them. An empty answer
// writes nothing and succeeds.
bool ecrit_tout(int fd, const QByteArray &octets)
{
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(fd, octets.constData() + fait, size_t(octets.size() - fait));
        if (n <= 0)
            return false;
        fait += n;
    }
    return true;
}

} // namespace

std::optional<QString> reponse_du_fils(const std::function<QString()> &travail,
                                       const conditions_fils &conditions)
{
    int tube[2];
    if (::pipe(tube) != 0)
        return std::nullopt;
    // What the test printed so far must not be printed again by the child.
    std::fflush(nullptr);
    const pid_t fils = ::fork();
    if (fils < 0) {
        ::close(tube[0]);
        ::close(tube[1]);
        return std::nullopt;
    }
    if (fils == 0) {
        ::close(tube[0]);
        int code = 1;
        if (prend_conditions(conditions)) {
            try {
                // Code 1 stands for conditions not met or an answer not fully written, 2 for an
                // exception; the caller gets nullopt for both, as for a child killed by a signal.
                code = ecrit_tout(tube[1], travail().toUtf8()) ? 0 : 1;
            } catch (...) {
                code = 2;
            }
        }
        // No destructor, no exit handler: they belong to the test process.
        ::_exit(code);
    }
    ::close(tube[1]);
    QByteArray recu;
    char tampon[4096];
    // Reads up to the end of the pipe before waiting for the child: an answer larger than the
    // pipe's buffer would otherwise block the child in write() and the parent in waitpid(). The
    // end comes only once no process holds the writing side, so the parent closes its own first.
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        recu.append(tampon, n);
    }
    ::close(tube[0]);
    int etat = 0;
    while (::waitpid(fils, &etat, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return std::nullopt;
    return QString::fromUtf8(recu);
}

// Starts every child before waiting for one, so that they overlap. The codes keep the order of
// `programmes`: 255 after an exception, -1 when the fork failed or a signal ended the child. Only
// the low 8 bits of a code survive, so 256 would read as 0.
std::vector<int> codes_en_parallele(const std::vector<std::function<int()>> &programmes)
{
    std::fflush(nullptr);
    std::vector<pid_t> fils;
    for (const std::function<int()> &programme : programmes) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 255;
            try {
                code = programme();
            } catch (...) {
            }
            // No destructor, no exit handler: they belong to the test process.
            ::_exit(code);
        }
        // A failed fork is kept too, so that each code stays at its program's index.
        fils.push_back(pid);
    }
    std::vector<int> codes;
    for (const pid_t pid : fils) {
        int etat = 0;
        while (pid > 0 && ::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
        }
        codes.push_back(pid > 0 && WIFEXITED(etat) ? WEXITSTATUS(etat) : -1);
    }
    return codes;
}

QMap<QString, QByteArray> etat_disque(const QString &dossier)
{
    QMap<QString, QByteArray> etat;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        // The year's lock file, which any writer of the section pair may create empty and
        // leaves behind, is no file of the base; nor is the lock of the program's carvolan.ini.
        if (it.fileName() == fichier_verrou_base || it.fileName() == fichier_verrou_ini_programme)
            continue;
        QFile f(chemin);
        // A FIFO or a device is named, never opened: reading one would wait for ever.
        const QFileInfo info = it.fileInfo();
        // Links are followed here: one to a folder reads as a folder, one to a file gives the
        // target's bytes, and a dead one, which does not exist for QFileInfo, fails to open and
        // reads as unreadable.
        etat[chemin] = info.isDir()                      ? QByteArray("<dossier>")
                       : info.exists() && !info.isFile() ? QByteArray("<spécial>")
                       : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                     : QByteArray("<illisible>");
    }
    return etat;
}

::testing::AssertionResult ecriture_refusee(const QString &dossier,
                                            const std::function<QString()> &ecriture,
                                            const QString &attendu,
                                            const conditions_fils &conditions)
{
    // Both listings are made by the parent, outside the child's limits and lowered rights.
    const QMap<QString, QByteArray> avant = etat_disque(dossier);
    const std::optional<QString> recue = reponse_du_fils(ecriture, conditions);
    if (!recue)
        return ::testing::AssertionFailure() << "the child process did not end normally";
    if (*recue != attendu)
        return ::testing::AssertionFailure() << "answer \"" << recue->toStdString() << "\", expected \""
                                             << attendu.toStdString() << '"';
    const QMap<QString, QByteArray> apres = etat_disque(dossier);
    if (apres != avant) {
        auto echec = ::testing::AssertionFailure() << "the disk changed under " << dossier.toStdString() << ':';
        // New and changed paths are named as they are, vanished ones with a "-" before them.
        for (auto it = apres.cbegin(); it != apres.cend(); ++it)
            if (avant.value(it.key(), "<absent>") != it.value())
                echec << ' ' << it.key().toStdString();
        for (auto it = avant.cbegin(); it != avant.cend(); ++it)
            if (!apres.contains(it.key()))
                echec << " -" << it.key().toStdString();
        return echec;
    }
    return ::testing::AssertionSuccess();
}

boucle_dans_un_fils::boucle_dans_un_fils(const std::function<void()> &travail)
{
    int tube[2];
    EXPECT_EQ(::pipe(tube), 0);
    std::fflush(nullptr);
    fils_ = ::fork();
    if (fils_ == 0) {
        ::close(tube[0]);
        // One whole run comes before the byte that releases the constructor, so the test starts
        // with the work done at least once and still going on.
        travail();
        (void)!::write(tube[1], "x", 1);
        for (;;)
            travail();
    }
    ::close(tube[1]);
    char c;
    EXPECT_EQ(::read(tube[0], &c, 1), 1);
    ::close(tube[0]);
}

boucle_dans_un_fils::~boucle_dans_un_fils()
{
    ::kill(fils_, SIGKILL);
    // Waiting for the killed child ensures that it no longer touches the disk once the destructor
    // returns. The kill may fall in the middle of a run.
    int etat;
    ::waitpid(fils_, &etat, 0);
}

disque_de_taille::disque_de_taille(const QString &dossier, qint64 octets) : dossier_(QFile::encodeName(dossier))
{
    const QByteArray options = "size=" + QByteArray::number(octets) + ",mode=0755";
    // The mount hides what the folder held until it is undone. When it is refused, `monte_` stays
    // false and the destructor unmounts nothing.
    monte_ = ::mount("tmpfs", dossier_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

disque_de_taille::~disque_de_taille()
{
    if (monte_)
        ::umount2(dossier_.constData(), MNT_DETACH);
}
