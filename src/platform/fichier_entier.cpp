#include "fichier_entier.h"

#include "platform/operations_fichier.h"
#include "platform/ouverture_confinee.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Written on POSIX calls rather than QSaveFile: QSaveFile names its temporary files in a way
// nothing else can tell from a user's file, takes no lock that would tell a live one from an
// abandoned one, and does not report every failure of the last flush.

namespace {

constexpr QStringView marque_temporaire = u".ecriture-";
constexpr qsizetype longueur_suffixe = 6;

QString prefixe_temporaire(const QString &nom)
{
    return u'.' + nom + marque_temporaire.toString();
}

bool lettre_ou_chiffre(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool suffixe_temporaire(QStringView suffixe)
{
    return suffixe.size() == longueur_suffixe && std::all_of(suffixe.begin(), suffixe.end(), lettre_ou_chiffre);
}

// "." + a name + ".ecriture-" + the six letters or digits: any whole-file write's temporary.
bool est_temporaire(QStringView nom)
{
    const qsizetype marque = nom.lastIndexOf(marque_temporaire);
    return nom.startsWith(u'.') && marque > 1
           && suffixe_temporaire(nom.sliced(marque + marque_temporaire.size()));
}

QString suffixe_au_hasard()
{
    static constexpr char lettres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffixe;
    for (qsizetype i = 0; i < longueur_suffixe; ++i)
        suffixe += QChar::fromLatin1(lettres[QRandomGenerator::global()->bounded(int(sizeof lettres - 1))]);
    return suffixe;
}

QByteArray nom_systeme(const QString &chemin)
{
    return QFile::encodeName(chemin);
}

bool meme_fichier(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of the files `noms` in `dossier` whose writer is gone.
void efface_temporaires_des_fichiers(const QString &dossier, const QStringList &noms)
{
    QStringList prefixes;
    for (const QString &nom : noms)
        prefixes.push_back(prefixe_temporaire(nom));
    ::efface_temporaires_abandonnes(dossier, [&prefixes](QStringView trouve) {
        return std::any_of(prefixes.begin(), prefixes.end(), [trouve](const QString &prefixe) {
            return trouve.startsWith(prefixe) && suffixe_temporaire(trouve.sliced(prefixe.size()));
        });
    });
}

bool ecrit_tout(int fd, QByteArrayView octets)
{
    const char *p = octets.data();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(fd, p, size_t(reste));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += ecrits;
        reste -= ecrits;
    }
    return true;
}

} // namespace

void efface_temporaires_abandonnes(const QString &dossier,
                                   const std::function<bool(QStringView nom)> &est_temporaire,
                                   const std::function<bool(int dossier, QStringView nom)> &a_garder)
{
    const ouverture_confinee::descripteur ici = ouverture_confinee::ouvre_dossier(dossier);
    const int copie = ici.valide() ? ::dup(ici.fd()) : -1;
    DIR *liste = copie >= 0 ? ::fdopendir(copie) : nullptr;
    if (!liste) {
        if (copie >= 0)
            ::close(copie);
        return;
    }
    while (const struct dirent *entree = ::readdir(liste)) {
        const QString nom = QFile::decodeName(entree->d_name);
        if (!est_temporaire(nom))
            continue;
        const ouverture_confinee::descripteur fichier = ouverture_confinee::ouvre_sous(ici.fd(), entree->d_name, O_RDONLY);
        struct stat ouvert, nomme;
        // Locked, it is a live writer's. Once locked here, the name must still be that file (its
        // writer may have renamed it just before), and nothing may keep it.
        if (fichier.valide() && ::flock(fichier.fd(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fichier.fd(), &ouvert) == 0
            && ::fstatat(ici.fd(), entree->d_name, &nomme, AT_SYMLINK_NOFOLLOW) == 0
            && meme_fichier(ouvert, nomme) && !(a_garder && a_garder(ici.fd(), nom)))
            ::unlinkat(ici.fd(), entree->d_name, 0);
    }
    ::closedir(liste);
}


void efface_ecritures_abandonnees_du_dossier(const QString &dossier)
{
    efface_temporaires_abandonnes(dossier, est_temporaire);
}

dossier_en_construction::~dossier_en_construction()
{
    if (descripteur_ < 0)
        return;
    QDir(chemin_).removeRecursively();
    ::close(descripteur_);
}

bool dossier_en_construction::cree(const QString &destination)
{
    if (descripteur_ >= 0 || !operations_fichier::etape_comptee())
        return false;
    const QFileInfo info(destination);
    const QString prefixe = info.absolutePath() + u'/' + prefixe_temporaire(info.fileName());
    for (int essai = 0; essai < 100; ++essai) {
        const QString candidat = prefixe + suffixe_au_hasard();
        if (::mkdir(nom_systeme(candidat).constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const int fd = ::open(nom_systeme(candidat).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Held shared: a cleanup tells it from a leftover by failing to take it exclusive, and
        // a temporary created inside it (fichier_provisoire, which holds its folder shared
        // meanwhile) never waits on its own builder. Another program's cleanup may have taken
        // it between its creation and the lock.
        if (fd < 0 || ::flock(fd, LOCK_SH) != 0 || !QFileInfo::exists(candidat)) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        descripteur_ = fd;
        chemin_ = candidat;
        destination_ = info.absoluteFilePath();
        return true;
    }
    return false;
}

bool dossier_en_construction::installe()
{
    if (descripteur_ < 0)
        return false;
    // Its files are on the disk (the whole-file writer flushes each) before its name changes.
    operations_fichier::synchronise_dossier(chemin_);
    if (!operations_fichier::etape_comptee())
        return false;
    const QByteArray de = nom_systeme(chemin_);
    const QByteArray vers = nom_systeme(destination_);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) != 0) {
        // File systems without that flag (FAT, some network ones): a plain rename, which
        // would only replace an empty folder, once the name is seen free.
        struct stat existant;
        if (errno != EINVAL || ::lstat(vers.constData(), &existant) == 0 || errno != ENOENT
            || ::rename(de.constData(), vers.constData()) != 0)
            return false;
    }
    ::close(descripteur_);
    descripteur_ = -1;
    operations_fichier::synchronise_dossier(QFileInfo(destination_).absolutePath());
    return true;
}

void efface_dossiers_abandonnes(const QString &dossier)
{
    QDirIterator it(dossier, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (!est_temporaire(it.fileName()))
            continue;
        const int fd = ::open(nom_systeme(it.filePath()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live builder holds its lock until the rename.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(it.filePath()).removeRecursively();
        ::close(fd);
    }
}

void efface_ecritures_abandonnees(const QString &chemin)
{
    efface_ecritures_abandonnees(QStringList{chemin});
}

void efface_ecritures_abandonnees(const QStringList &chemins)
{
    // The files by folder, in the order of their first file.
    std::vector<std::pair<QString, QStringList>> par_dossier;
    for (const QString &chemin : chemins) {
        const QFileInfo info(chemin);
        const QString dossier = info.absolutePath();
        auto d = std::find_if(par_dossier.begin(), par_dossier.end(), [&](const auto &x) { return x.first == dossier; });
        if (d == par_dossier.end())
            d = par_dossier.insert(par_dossier.end(), {dossier, {}});
        d->second.push_back(info.fileName());
    }
    for (const auto &[dossier, noms] : par_dossier)
        efface_temporaires_des_fichiers(dossier, noms);
}

static_assert(O_RDONLY == 0, "ouvre_en_lecture passes O_RDONLY as 0");

using ouverture_confinee::liens;

int ouvre_fichier_regulier(const QString &chemin, int drapeaux)
{
    const liens suivi = (drapeaux & O_NOFOLLOW) ? liens::refuses : liens::suivis;
    return ouverture_confinee::ouvre_fichier(chemin, drapeaux & ~O_NOFOLLOW, suivi).libere();
}

std::optional<QByteArray> lit_fichier_entier(const QString &chemin, liens suivi)
{
    const ouverture_confinee::descripteur fd = ouverture_confinee::ouvre_fichier(chemin, O_RDONLY, suivi);
    if (!fd.valide())
        return std::nullopt;
    return ouverture_confinee::lit_tout(fd.fd());
}

bool ecrit_fichier_entier(const QString &chemin, QByteArrayView octets, liens suivi)
{
    remplacement_fichier remplacement(chemin, suivi);
    return remplacement.prepare(octets) && remplacement.remplace();
}

remplacement_fichier::remplacement_fichier(const QString &chemin, liens suivi) : cible_(chemin)
{
    const QFileInfo info(chemin);
    if (suivi == liens::suivis && info.isSymLink()) {
        const QString fin_de_chaine = info.canonicalFilePath();
        cible_ = fin_de_chaine.isEmpty() ? info.symLinkTarget() : fin_de_chaine;
    }
}

remplacement_fichier::~remplacement_fichier()
{
    abandonne();
}

void remplacement_fichier::abandonne()
{
    if (descripteur_ < 0)
        return;
    ::unlinkat(dossier_.fd(), nom_systeme(temporaire_).constData(), 0);
    ::close(descripteur_);
    descripteur_ = -1;
}

bool remplacement_fichier::prepare(QByteArrayView octets)
{
    abandonne();
    const QFileInfo info(cible_);
    // The folder is held open, so that the temporary and the rename stay in it whatever is
    // renamed meanwhile; the file's own name is never followed: a link in a file's place is
    // refused (the program's own files had theirs resolved to its target above).
    dossier_ = ouverture_confinee::ouvre_dossier(info.absolutePath());
    if (!dossier_.valide())
        return false;
    const QByteArray nom = nom_systeme(info.fileName());
    struct stat existant;
    const bool existe = ::fstatat(dossier_.fd(), nom.constData(), &existant, AT_SYMLINK_NOFOLLOW) == 0;
    // Only a plain file is replaced; a folder or a link in its place is an error, not something
    // to hide.
    if (existe && !S_ISREG(existant.st_mode))
        return false;

    // Counted as the file-step layer counts its steps: creation, write, flush, rename.
    if (!operations_fichier::etape_comptee())
        return false;
    const QString prefixe = prefixe_temporaire(info.fileName());
    for (int essai = 0; essai < 100 && descripteur_ < 0; ++essai) {
        const QString candidat = prefixe + suffixe_au_hasard();
        const int fd = ::openat(dossier_.fd(), nom_systeme(candidat).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        struct stat cree;
        // Another writer's cleanup may have taken it between its creation and the lock.
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &cree) != 0 || cree.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        descripteur_ = fd;
        temporaire_ = candidat;
    }
    if (descripteur_ < 0)
        return false;

    efface_temporaires_des_fichiers(info.absolutePath(), {info.fileName()});
    if (existe)
        (void)::fchmod(descripteur_, existant.st_mode & 07777);
    // The data must be on the disk before the rename, or a full disk would only show after it.
    if (!operations_fichier::etape_comptee() || !ecrit_tout(descripteur_, octets)
        || !operations_fichier::etape_comptee() || ::fsync(descripteur_) != 0) {
        abandonne();
        return false;
    }
    return true;
}

bool remplacement_fichier::remplace()
{
    if (descripteur_ < 0)
        return false;
    // renameat replaces a link that took the file's place meanwhile, never its target.
    const QByteArray nom = nom_systeme(QFileInfo(cible_).fileName());
    if (!operations_fichier::etape_comptee()
        || ::renameat(dossier_.fd(), nom_systeme(temporaire_).constData(), dossier_.fd(), nom.constData()) != 0) {
        abandonne();
        return false;
    }
    ::close(descripteur_);
    descripteur_ = -1;
    return true;
}
