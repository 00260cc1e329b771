#include "core/ini_programme.h"

#include "base/fichiers_donnees.h"
#include "core/ini_base.h"
#include "platform/horloge.h"
#include "platform/verrou_fichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The kind of what stands at `chemin` (a link is not followed); nullopt when nothing does.
std::optional<mode_t> nature(const QString &chemin)
{
    struct stat etat;
    if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return std::nullopt;
    return etat.st_mode;
}

} // namespace

QString chemin_verrou_ini_programme(const QString &chemin_ini)
{
    const QFileInfo info(chemin_ini);
    const QString cible = info.isSymLink() ? info.canonicalFilePath() : QString();
    const QFileInfo fichier(cible.isEmpty() ? info.absoluteFilePath() : cible);
    return fichier.absoluteDir().filePath(fichier_verrou_ini_programme.toString());
}

QString message_ini_programme_occupe(const QString &chemin_ini)
{
    return QStringLiteral("Un autre programme est en train de modifier %1 : rien n'a été changé, "
                          "réessayez dans un instant.")
        .arg(QDir::toNativeSeparators(chemin_ini));
}

QString message_verrou_ini_programme(const QString &chemin_verrou, const QString &chemin_ini)
{
    return QStringLiteral("Le verrou %1 n'est pas un fichier ordinaire que ce programme peut ouvrir : "
                          "%2 n'a pas été modifié.")
        .arg(QDir::toNativeSeparators(chemin_verrou), QDir::toNativeSeparators(chemin_ini));
}

std::optional<QString> sous_verrou_ini_programme(const QString &chemin_ini,
                                                 const std::function<std::optional<QString>()> &action,
                                                 const QString &echec)
{
    const QString chemin_verrou = chemin_verrou_ini_programme(chemin_ini);
    verrou_fichier verrou(chemin_verrou);
    for (int attentes = 0;; ++attentes) {
        const verrou_fichier::essai essai = verrou.essaie();
        if (essai == verrou_fichier::essai::pris)
            break;
        if (essai == verrou_fichier::essai::impossible) {
            // A folder that refuses the lock file refuses the file's temporary as well: said
            // as the write it stops.
            if (!nature(chemin_verrou))
                return echec.isEmpty() ? message_echec_ecriture(chemin_ini) : echec;
            return message_verrou_ini_programme(chemin_verrou, chemin_ini);
        }
        if (attentes == attentes_ini_programme)
            return message_ini_programme_occupe(chemin_ini);
        horloge::attends(pas_attente_ini_programme);
    }
    // A FIFO or a device opens and locks as a file does, but another program may find it
    // another way (or not at all): only a regular file is a lock that every program shares.
    const std::optional<mode_t> tenu = nature(chemin_verrou);
    if (!tenu || !S_ISREG(*tenu))
        return message_verrou_ini_programme(chemin_verrou, chemin_ini);
    return action();
}

std::optional<QString> modifie_ini_programme(const QString &chemin_ini,
                                             const std::function<bool(fichier_ini &)> &change,
                                             const QString &echec)
{
    return sous_verrou_ini_programme(
        chemin_ini, [&] { return applique_a_l_ini(chemin_ini, change, echec, fichier_ini::liens::suivis); }, echec);
}
