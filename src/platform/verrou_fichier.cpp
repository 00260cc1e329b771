#include "verrou_fichier.h"

#include "platform/ouverture_confinee.h"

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
    // Never a wait (a FIFO in its place would hold open()), never a link followed (it would lock
    // or create a file where it leads), and a regular file only: a device or a folder there
    // would seem locked to one program while the others lock something else.
    ouverture_confinee::descripteur fd = ouverture_confinee::ouvre_fichier(chemin_, O_RDWR | O_CREAT);
    // A lock file another user created, in a folder shared by both: reading is enough to lock.
    if (!fd.valide() && errno == EACCES)
        fd = ouverture_confinee::ouvre_fichier(chemin_, O_RDONLY);
    if (!fd.valide())
        return essai::impossible;
    int resultat;
    do
        resultat = ::flock(fd.fd(), LOCK_EX | LOCK_NB);
    while (resultat != 0 && errno == EINTR);
    if (resultat != 0)
        return errno == EWOULDBLOCK ? essai::occupe : essai::impossible;
    descripteur_ = fd.libere();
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
