/*
 * Opens a pseudo-terminal pair and plays the device at the far end of a serial line: `ecrit` and
 * `lit` work on the master side, while the program under test uses the slave side. The object
 * keeps its own slave descriptor, through which it counts the bytes the program has not read yet
 * and reads or changes the line settings. A master of -1 means closed, after a failed opening or a
 * hang-up.
 */
#include "pseudo_terminal.h"

#include <QDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Unread bytes beyond which a real-time write drops the program side's queue first.
constexpr int non_lus_max = 2048;

QString erreur_systeme() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

pseudo_terminal::pseudo_terminal(livraison mode) : mode_(mode)
{
    char nom[256] = {};
    if (::openpty(&maitre_, &esclave_, nom, nullptr, nullptr) != 0) {
        defaut(QStringLiteral("Pseudo-terminal impossible à ouvrir : ") + erreur_systeme());
        maitre_ = esclave_ = -1;
        return;
    }
    chemin_ = QString::fromLocal8Bit(nom);
    // Raw mode turns off echo, which would send written bytes back to `lit`, and line buffering,
    // which would hold them until a newline.
    for (const int fd : {maitre_, esclave_}) {
        termios brut{};
        ::tcgetattr(fd, &brut);
        ::cfmakeraw(&brut);
        ::tcsetattr(fd, TCSANOW, &brut);
    }
    ::fcntl(maitre_, F_SETFL, ::fcntl(maitre_, F_GETFL) | O_NONBLOCK);
}

pseudo_terminal::~pseudo_terminal()
{
    raccroche();
    if (esclave_ >= 0)
        ::close(esclave_);
}

void pseudo_terminal::defaut(const QString &message) const
{
    if (signale_defaut)
        signale_defaut(message);
    else
        qWarning().noquote() << message;
}

void pseudo_terminal::ecrit(QByteArrayView octets)
{
    if (maitre_ < 0)
        return defaut(QStringLiteral("Écriture sur un pseudo-terminal fermé"));
    // With 2049 bytes unread the whole queue is dropped before the new bytes go in; with 2048 it
    // is kept.
    if (mode_ == livraison::temps_reel && en_attente_cote_programme() > non_lus_max)
        ::tcflush(esclave_, TCIFLUSH);
    // Counted before writing: with 10 bytes unread and 5 to write, the final wait is for 15, for
    // about a second at least before giving up silently.
    const int deja = en_attente_cote_programme();
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(maitre_, octets.data() + fait, size_t(octets.size() - fait));
        if (n <= 0)
            return defaut(QStringLiteral("Écriture sur le pseudo-terminal refusée : ") + erreur_systeme());
        fait += n;
    }
    if (mode_ == livraison::temps_reel)
        return;
    // The kernel hands the bytes to the slave side a little later: wait until the program's
    // next poll can read them all, so that a test knows which poll sees what.
    for (int essai = 0; essai < 1000 && en_attente_cote_programme() < deja + octets.size(); ++essai)
        ::usleep(1000);
}

int pseudo_terminal::en_attente_cote_programme() const
{
    int n = 0;
    if (esclave_ < 0 || ::ioctl(esclave_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

QByteArray pseudo_terminal::lit()
{
    QByteArray recu;
    if (maitre_ < 0)
        return recu;
    char tampon[512];
    // The master is non-blocking, so an empty queue makes `read` return -1 and ends the loop.
    for (ssize_t n; (n = ::read(maitre_, tampon, sizeof tampon)) > 0;)
        recu.append(tampon, n);
    return recu;
}

termios pseudo_terminal::reglage() const
{
    termios t{};
    ::tcgetattr(esclave_, &t);
    return t;
}

void pseudo_terminal::fixe_debit(speed_t debit)
{
    termios t = reglage();
    ::cfsetspeed(&t, debit);
    ::tcsetattr(esclave_, TCSANOW, &t);
}

// May be called again, as the destructor does; the slave descriptor stays open until then.
void pseudo_terminal::raccroche()
{
    if (maitre_ >= 0)
        ::close(maitre_);
    maitre_ = -1;
}
