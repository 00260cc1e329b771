#include "ouverture_confinee.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <new>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace ouverture_confinee {

namespace {

bool parcours_force = false;

// Never a wait, never handed to a started program, never a terminal taken as ours.
constexpr int drapeaux_toujours = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Keeps `fd` only when it is what was asked: a folder for O_DIRECTORY, else a regular file.
descripteur du_genre_demande(descripteur fd, int drapeaux)
{
    struct stat etat;
    if (!fd.valide())
        return fd;
    if (::fstat(fd.fd(), &etat) != 0)
        return descripteur();
    if ((drapeaux & O_DIRECTORY) ? !S_ISDIR(etat.st_mode) : !S_ISREG(etat.st_mode)) {
        errno = (drapeaux & O_DIRECTORY) ? ENOTDIR : EINVAL;
        return descripteur();
    }
    return fd;
}

// The kernel's own confined resolution; nullopt when it has no openat2.
std::optional<descripteur> par_openat2(int dossier, const QByteArray &nom, int drapeaux, mode_t mode)
{
    struct open_how comment = {};
    comment.flags = std::uint64_t(drapeaux | O_NOFOLLOW | drapeaux_toujours);
    comment.mode = (drapeaux & O_CREAT) ? mode : 0;
    comment.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    int fd;
    do
        fd = int(::syscall(SYS_openat2, dossier, nom.constData(), &comment, sizeof comment));
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOSYS)
        return std::nullopt;
    return descripteur(fd);
}

// The same resolution, part by part: each folder opened from the one before without following
// a link, ".." taken back to the folder it came from and never above `dossier`.
descripteur par_parcours(int dossier, const QByteArray &nom, int drapeaux, mode_t mode)
{
    if (nom.startsWith('/')) {
        errno = EXDEV;
        return descripteur();
    }
    QList<QByteArray> parties = nom.split('/');
    QByteArray dernier = parties.takeLast();
    std::vector<descripteur> pile;
    const auto courant = [&] { return pile.empty() ? dossier : pile.back().fd(); };
    for (const QByteArray &partie : parties) {
        if (partie.isEmpty() || partie == ".")
            continue;
        if (partie == "..") {
            if (pile.empty()) {
                errno = EXDEV;
                return descripteur();
            }
            pile.pop_back();
            continue;
        }
        descripteur suivant(::openat(courant(), partie.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | drapeaux_toujours));
        if (!suivant.valide())
            return suivant;
        pile.push_back(std::move(suivant));
    }
    if (dernier == "..") {
        if (pile.empty()) {
            errno = EXDEV;
            return descripteur();
        }
        pile.pop_back();
        dernier = ".";
    }
    if (dernier.isEmpty())
        dernier = ".";
    return descripteur(::openat(courant(), dernier.constData(), drapeaux | O_NOFOLLOW | drapeaux_toujours, mode));
}

} // namespace

descripteur::~descripteur()
{
    if (fd_ >= 0)
        ::close(fd_);
}

descripteur ouvre_dossier(const QString &chemin)
{
    return descripteur(::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

descripteur ouvre_sous(int dossier, const QByteArray &nom, int drapeaux, mode_t mode)
{
    if (nom.isEmpty()) {
        errno = ENOENT;
        return descripteur();
    }
    std::optional<descripteur> fd;
    if (!parcours_force)
        fd = par_openat2(dossier, nom, drapeaux, mode);
    if (!fd)
        fd = par_parcours(dossier, nom, drapeaux, mode);
    return du_genre_demande(std::move(*fd), drapeaux);
}

descripteur ouvre_fichier(const QString &chemin, int drapeaux, liens suivi, mode_t mode)
{
    const QFileInfo info(chemin);
    if (suivi == liens::suivis)
        return du_genre_demande(
            descripteur(::open(QFile::encodeName(chemin).constData(), drapeaux | drapeaux_toujours, mode)), drapeaux);
    const descripteur dossier = ouvre_dossier(info.absolutePath());
    if (!dossier.valide())
        return descripteur();
    return ouvre_sous(dossier.fd(), QFile::encodeName(info.fileName()), drapeaux, mode);
}

std::optional<QByteArray> lit_tout(int fd, qint64 plafond)
{
    try {
        QByteArray octets;
        char tampon[1 << 16];
        for (;;) {
            const ssize_t lus = ::read(fd, tampon, sizeof tampon);
            if (lus == 0)
                return octets;
            if (lus < 0) {
                if (errno == EINTR)
                    continue;
                return std::nullopt;
            }
            if (lus > plafond - octets.size())
                return std::nullopt;
            octets.append(tampon, qsizetype(lus));
        }
    } catch (const std::bad_alloc &) {
        // A file larger than the memory left: as unreadable, never an abort; errno tells the
        // caller that wants to say so.
        errno = ENOMEM;
        return std::nullopt;
    }
}

void force_parcours_sans_openat2(bool force)
{
    parcours_force = force;
}

} // namespace ouverture_confinee
