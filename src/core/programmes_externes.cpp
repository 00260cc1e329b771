/*
 * Maps a program kind to executable names and finds a folder that holds one of them. There are two
 * ways to search: dossier_de_chance tries a fixed list of folders, and cherche_executable walks a
 * whole tree. Both rely on executable_du_dossier to judge a folder, so they accept the same files.
 * An empty string or list means nothing was found or the kind is unknown.
 */
#include "core/programmes_externes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

// The key is compared in lower case, so "Excel" and "EXCEL" give the same kind.
int genre_de_cle(const QString &cle)
{
    const QString c = cle.toLower();
    if (c == u"excel")
        return genre_programme::excel;
    if (c == u"mapinfow")
        return genre_programme::mapinfo;
    if (c == u"scalc")
        return genre_programme::tableur_openoffice;
    return 0;
}

QString legende_situer(int genre)
{
    switch (genre) {
    case genre_programme::excel:
        return QStringLiteral("Situer EXCEL");
    case genre_programme::mapinfo:
        return QStringLiteral("Situer MAPINFO");
    case genre_programme::tableur_openoffice:
        return QStringLiteral("Situer OPEN OFFICE TABLEUR");
    }
    return {};
}

// The order matters, since executable_du_dossier stops at the first name present: a folder with
// both gnumeric and localc yields gnumeric for the excel kind.
QStringList executables_voulus(int genre)
{
    switch (genre) {
    case genre_programme::excel:
        return {QStringLiteral("gnumeric"), QStringLiteral("localc"), QStringLiteral("libreoffice"),
                QStringLiteral("soffice")};
    case genre_programme::mapinfo:
        return {QStringLiteral("qgis")};
    case genre_programme::tableur_openoffice:
        return {QStringLiteral("localc"), QStringLiteral("libreoffice"), QStringLiteral("soffice")};
    }
    return {};
}

QStringList dossiers_habituels(int genre, const QString &racine)
{
    const QDir r(racine);
    QStringList candidats{QStringLiteral("usr/bin"), QStringLiteral("usr/local/bin")};
    if (genre != genre_programme::mapinfo) {
        candidats << QStringLiteral("usr/lib/libreoffice/program") << QStringLiteral("usr/lib64/libreoffice/program");
        // Vendor packages install under /opt/<product>/program, newest version last by name.
        QStringList opt = QDir(r.filePath(QStringLiteral("opt"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                            QDir::Name | QDir::Reversed);
        for (const QString &produit : opt)
            candidats << QStringLiteral("opt/") + produit + QStringLiteral("/program");
    } else {
        candidats << QStringLiteral("opt/qgis/bin");
    }
    candidats << QStringLiteral("snap/bin");
    QStringList dossiers;
    for (const QString &c : candidats) {
        // Candidates are written without a leading slash because filePath would return an absolute
        // path unchanged and ignore racine.
        const QString chemin = QDir::cleanPath(r.filePath(c));
        if (QFileInfo(chemin).isDir())
            dossiers << chemin;
    }
    const QString local = QDir::home().filePath(QStringLiteral(".local/bin"));
    // The home folder does not lie below racine, so it is added only for the real root. With
    // another racine, the result depends on that tree alone.
    if (racine == u"/" && QFileInfo(local).isDir())
        dossiers << local;
    return dossiers;
}

QString executable_du_dossier(const QString &dossier, int genre)
{
    const QDir d(dossier);
    for (const QString &nom : executables_voulus(genre)) {
        const QFileInfo f(d.filePath(nom));
        // A folder of the same name, or a file without execute permission, is passed over and the
        // next name is tried.
        if (f.isFile() && f.isExecutable())
            return f.absoluteFilePath();
    }
    return {};
}

QString dossier_de_chance(int genre, const QString &racine)
{
    for (const QString &dossier : dossiers_habituels(genre, racine))
        if (!executable_du_dossier(dossier, genre).isEmpty())
            return dossier;
    return {};
}

namespace {

// true once found or stopped; `resultat` holds the folder found.
bool cherche_dans(const QString &dossier, int genre, const std::function<bool()> &continuer,
                  QString &resultat)
{
    // The iterator lists one level only; the recursion below goes down, which is what lets
    // sub-folders be examined before their parent.
    QDirIterator entrees(dossier, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (entrees.hasNext()) {
        const QString sous = entrees.next();
        // A stop also returns true, to unwind every level at once, but leaves resultat empty. That
        // is how the caller tells it from a find. An empty continuer means the search cannot be
        // interrupted.
        if (continuer && !continuer())
            return true;
        if (cherche_dans(sous, genre, continuer, resultat))
            return true;
    }
    if (continuer && !continuer())
        return true;
    if (!executable_du_dossier(dossier, genre).isEmpty()) {
        resultat = QDir::cleanPath(dossier);
        return true;
    }
    return false;
}

} // namespace

QString cherche_executable(const QString &dossier, int genre, const std::function<bool()> &continuer)
{
    QString d = dossier;
    // Trailing slashes are dropped, but "/" alone is kept because the size must stay above 1:
    // "/opt//" becomes "/opt".
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    QString resultat;
    cherche_dans(d, genre, continuer, resultat);
    return resultat;
}

bool recherche_permise(const QString &dossier)
{
    if (!QFileInfo(dossier).isDir())
        return false;
    const QStorageInfo disque(dossier);
    if (!disque.isValid())
        return false;
    // iso9660 and udf are the file systems of optical discs. The name is lowered first so that its
    // case does not matter.
    const QByteArray type = disque.fileSystemType().toLower();
    return type != "iso9660" && type != "udf";
}
