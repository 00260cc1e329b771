/*
 * Walks a folder tree by recursion and leaves the outcome in the scruteur's fields, while the
 * boolean passed back up through the levels only says whether to go on.
 */
#include "U_cherch.h"

#include <QDir>
#include <QFileInfo>

namespace {

// false once the search must end: stopped by the caller, or the first file found when
// nothing is listed.
bool parcourt(tscruteur_fichier &scruteur, const QString &dossier, QStringList *liste)
{
    // Asked before the folder is read, so a refusal leaves its files unexamined; interrompu tells
    // this false from that of a first match.
    if (scruteur.suivi && !scruteur.suivi(dossier)) {
        scruteur.interrompu = true;
        return false;
    }
    const QDir repertoire(dossier);
    const QFileInfoList fichiers =
        repertoire.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fichier : fichiers) {
        // Where file names are case-sensitive, "A.ini" and "a.ini" can both match in one folder:
        // with a list both are appended, and chemin_trouve keeps the later one.
        if (fichier.fileName().compare(scruteur.nom_cherche, Qt::CaseInsensitive) != 0)
            continue;
        scruteur.trouve = true;
        scruteur.dossier_trouve = fichier.absolutePath() + u'/';
        scruteur.chemin_trouve = fichier.absoluteFilePath();
        if (!liste)
            return false;
        liste->append(scruteur.chemin_trouve);
    }
    const QStringList sous_dossiers =
        repertoire.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &nom : sous_dossiers)
        if (!parcourt(scruteur, repertoire.filePath(nom), liste))
            return false;
    return true;
}

} // namespace

void cherche_fichier(tscruteur_fichier &scruteur, const QString &depart, QStringList *liste)
{
    scruteur.interrompu = false;
    // A relative start is made absolute, so suivi receives absolute folders at each level.
    parcourt(scruteur, QDir(depart).absolutePath(), liste);
}
