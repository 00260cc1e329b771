#pragma once
// The one opener of a base's files. A base can come from elsewhere (a key, an archive, another
// machine): a link in it may lead out of it, a FIFO would hold a plain open() for ever, a
// device or a socket is no file to read or lock, and a huge file where a small one is expected
// would take all the memory. Every file of a base is therefore opened here:
// - below a folder already open, with no link at any step and nothing above that folder
//   (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS; where the kernel lacks openat2, a
//   walk part by part with O_NOFOLLOW does the same);
// - never waiting (O_NONBLOCK) and never inherited by a started program (O_CLOEXEC);
// - a regular file only (a folder only when O_DIRECTORY is asked).
// The folder a caller names by its path is opened as named: links there are the user's own
// choice (a base kept on another disk through a link), not something the base brought.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <sys/types.h>
#include <utility>

namespace ouverture_confinee {

// A descriptor closed with its owner.
class descripteur
{
public:
    explicit descripteur(int fd = -1) : fd_(fd) {}
    ~descripteur();
    descripteur(descripteur &&autre) noexcept : fd_(std::exchange(autre.fd_, -1)) {}
    descripteur &operator=(descripteur &&autre) noexcept
    {
        std::swap(fd_, autre.fd_);
        return *this;
    }
    int fd() const { return fd_; }
    bool valide() const { return fd_ >= 0; }
    // Hands the descriptor over to the caller, who closes it.
    int libere() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Whether a link in the place of the file itself is followed. The program's own files (its
// carvolan.ini, its temp/) may be links the user made; no file of a base may.
enum class liens { refuses, suivis };

// The folder at `chemin`, open for the *at() calls, as named; invalid when it is no folder.
descripteur ouvre_dossier(const QString &chemin);

// `nom` below the folder open as `dossier`, with the open(2) flags `drapeaux` (O_RDONLY,
// O_RDWR | O_CREAT, O_DIRECTORY...; `mode` for a creation): invalid, errno set, when a part of
// `nom` is a link (ELOOP), leads above `dossier` (EXDEV) or is missing, or when the file is not
// a regular file (EINVAL), or not a folder when O_DIRECTORY was asked.
descripteur ouvre_sous(int dossier, const QByteArray &nom, int drapeaux, mode_t mode = 0666);

// The file at `chemin` in its folder opened as named (ouvre_dossier), with no link in the
// place of the file itself unless `suivi` says so (then followed, as the program's own files
// may be). Regular files only, never a wait.
descripteur ouvre_fichier(const QString &chemin, int drapeaux, liens suivi = liens::refuses,
                          mode_t mode = 0666);

// Every byte left to read from `fd`, at most `plafond`: nullopt on a read error, or when the
// file holds more (a file small by nature that is not is damaged, never read whole into memory),
// or when the memory runs short (errno then ENOMEM).
inline constexpr qint64 sans_plafond = std::numeric_limits<qint64>::max();
std::optional<QByteArray> lit_tout(int fd, qint64 plafond = sans_plafond);

// For tests: the walk that stands in for openat2 where the kernel lacks it, used always.
void force_parcours_sans_openat2(bool force);

} // namespace ouverture_confinee
