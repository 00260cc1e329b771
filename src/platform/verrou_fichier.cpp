#include "verrou_fichier.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

verrou_fichier::~verrou_fichier()
{
    libere();
}

verrou_fichier::essai verrou_fichier::essaie()
{
    if (pris())
        return essai::pris;
    const QByteArray nom = QFile::encodeName(chemin_);
    // Never a wait: a FIFO in the lock file's place (a base from elsewhere) would hold open();
    // nor a link followed, which would create the file where it leads.
    int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // A lock file another user created, in a folder shared by both: reading is enough to lock.
    if (fd < 0 && errno == EACCES)
        fd = ::open(nom.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return essai::impossible;
    int resultat;
    do
        resultat = ::flock(fd, LOCK_EX | LOCK_NB);
    while (resultat != 0 && errno == EINTR);
    if (resultat != 0) {
        const bool occupe = errno == EWOULDBLOCK;
        ::close(fd);
        return occupe ? essai::occupe : essai::impossible;
    }
    descripteur_ = fd;
    return essai::pris;
}

void verrou_fichier::libere()
{
    if (descripteur_ < 0)
        return;
    // Closing the only descriptor of the open file drops its lock.
    ::close(descripteur_);
    descripteur_ = -1;
}
