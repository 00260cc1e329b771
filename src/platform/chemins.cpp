#include "chemins.h"

#include <QDir>
#include <QFileInfo>

namespace chemins {

namespace {

// Spelling on disk of `nom` inside `dossier`, or an empty string when no entry matches.
// The exact spelling is tried first: it is the usual case and needs no listing.
QString entree_sur_disque(const QString &dossier, const QString &nom)
{
    if (QFileInfo::exists(dossier + u'/' + nom))
        return nom;
    const QStringList entrees = QDir(dossier).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Several spellings of one name: the smallest in code-unit order, the same on every run
    // whatever order the file system lists them in.
    const QString *choisie = nullptr;
    for (const QString &entree : entrees)
        if (entree.compare(nom, Qt::CaseInsensitive) == 0 && (!choisie || entree < *choisie))
            choisie = &entree;
    return choisie ? *choisie : QString();
}

} // namespace

QString resout(const QString &dossier, const QString &nom)
{
    if (nom.isEmpty())
        return dossier;

    QString chemin = dossier;
    if (!chemin.isEmpty() && !chemin.endsWith(u'/'))
        chemin += u'/';
    // Folder in which the next name is looked up. Once a name is missing nothing can exist
    // below it, and the rest keeps the given spelling.
    QString lieu = dossier.isEmpty() ? QStringLiteral(".") : dossier;
    bool sur_disque = true;
    bool premier = true;
    for (const QStringView partie : QStringView(nom).split(u'/')) {
        if (!premier)
            chemin += u'/';
        premier = false;
        QString trouve = partie.toString();
        // ".", ".." and empty names are path syntax, not entries: kept as given. Callers
        // check names before they get here.
        const bool syntaxe = partie.isEmpty() || partie == u"." || partie == u"..";
        if (sur_disque && !syntaxe) {
            const QString entree = entree_sur_disque(lieu, trouve);
            if (entree.isEmpty())
                sur_disque = false;
            else
                trouve = entree;
        }
        chemin += trouve;
        lieu += u'/' + trouve;
    }
    return chemin;
}

} // namespace chemins
