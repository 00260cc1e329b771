#include "core/releve_sauvegarde.h"

#include "platform/operations_fichier.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray texte_releve = "Sauvegarde Carvolan en cours\r\n";

enum class ecriture_releve { ecrit, deja_la, refuse };

// Creates the record, never through a link (O_EXCL: a link in its place is not followed, nor
// created where it leads), its bytes pushed to the device. A regular file already there is
// the record of an earlier save cut short.
ecriture_releve ecrit_releve(const QString &chemin)
{
    if (present_sans_suivre(chemin))
        return autre_qu_un_fichier(chemin) ? ecriture_releve::refuse : ecriture_releve::deja_la;
    if (!operations_fichier::etape_comptee())
        return ecriture_releve::refuse;
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return ecriture_releve::refuse;
    const bool bon = operations_fichier::etape_comptee()
                     && ::write(fd, texte_releve.constData(), std::size_t(texte_releve.size())) == texte_releve.size()
                     && operations_fichier::etape_comptee() && ::fsync(fd) == 0;
    ::close(fd);
    if (!bon) {
        // Half written, it would still say that the disk holds no whole backup: it goes.
        ::unlink(QFile::encodeName(chemin).constData());
        return ecriture_releve::refuse;
    }
    return ecriture_releve::ecrit;
}

} // namespace

QString chemin_verrou_sauvegarde(const QString &destination)
{
    return QDir(destination).filePath(operations_fichier::nom_verrou_dossier.toString());
}

QString message_sauvegarde_deja_en_cours(const QString &destination)
{
    return QStringLiteral("Une autre sauvegarde est en cours dans %1 : attendez qu'elle se termine, "
                          "cette sauvegarde n'a rien changé sur le disque amovible.")
        .arg(QDir::toNativeSeparators(destination));
}

QString message_erreur_sauvegarde()
{
    return QStringLiteral("Erreur sauvegarde\ndisque amovible impropre pour récupération données");
}

QString message_lien_refuse(const QString &chemin)
{
    return QStringLiteral("Le fichier %1 est un lien ou n'est pas un fichier ordinaire : il n'a pas été suivi, "
                          "rien n'a été changé.")
        .arg(QDir::toNativeSeparators(chemin));
}

bool present_sans_suivre(const QString &chemin)
{
    struct stat etat;
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0;
}

bool autre_qu_un_fichier(const QString &chemin)
{
    struct stat etat;
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0 && !S_ISREG(etat.st_mode);
}

releve_sauvegarde::releve_sauvegarde(const QString &destination, QStringList dossiers)
    : destination_(destination), dossiers_(std::move(dossiers)),
      verrou_(chemin_verrou_sauvegarde(destination))
{
}

releve_sauvegarde::~releve_sauvegarde()
{
    abandonne();
}

std::optional<QString> releve_sauvegarde::commence()
{
    const QString chemin_verrou = chemin_verrou_sauvegarde(destination_);
    if (autre_qu_un_fichier(chemin_verrou))
        return message_lien_refuse(chemin_verrou);
    switch (verrou_.essaie()) {
    case verrou_fichier::essai::pris:
        break;
    case verrou_fichier::essai::occupe:
        return message_sauvegarde_deja_en_cours(destination_);
    case verrou_fichier::essai::impossible:
        // A dangling link has no type of its own to show above: the open refused it.
        return autre_qu_un_fichier(chemin_verrou) ? message_lien_refuse(chemin_verrou)
                                                  : message_erreur_sauvegarde();
    }
    // The lock is a regular file: a FIFO or a device opened in its place would lock nothing
    // another program sees.
    if (autre_qu_un_fichier(chemin_verrou))
        return message_lien_refuse(chemin_verrou);
    const QString chemin = destination_ + fichier_sauvegarde_en_cours.toString();
    switch (ecrit_releve(chemin)) {
    case ecriture_releve::ecrit:
        pose_ = true;
        break;
    case ecriture_releve::deja_la:
        break;
    case ecriture_releve::refuse:
        termine_ = true;
        return autre_qu_un_fichier(chemin) ? message_lien_refuse(chemin)
                                           : message_erreur_sauvegarde();
    }
    // The record is on the device before the year's folder or any file of the backup.
    synchronise();
    return std::nullopt;
}

bool releve_sauvegarde::valide()
{
    termine_ = true;
    synchronise();
    const bool retire = operations_fichier::retire(destination_ + fichier_sauvegarde_en_cours.toString());
    operations_fichier::synchronise_dossier(destination_);
    return retire;
}

void releve_sauvegarde::abandonne()
{
    if (termine_)
        return;
    termine_ = true;
    if (!pose_ || entame_)
        return;
    // Nothing of the disk's backup changed: it stays as whole as it was.
    if (operations_fichier::retire(destination_ + fichier_sauvegarde_en_cours.toString()))
        for (qsizetype k = dossiers_.size() - 1; k > 0; --k)
            QDir().rmdir(dossiers_[k]);
}

void releve_sauvegarde::synchronise() const
{
    for (const QString &dossier : dossiers_)
        operations_fichier::synchronise_dossier(dossier);
    operations_fichier::synchronise_dossier(destination_);
}
