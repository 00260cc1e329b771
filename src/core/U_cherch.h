#pragma once
// The file searcher: finds a file by name in a folder and every folder below it, depth first
// (the files of a folder before its sub-folders, sub-folders in name order). Names compare
// without regard to case; folders whose name begins with "." and symbolic links are not
// entered, so a link that points back up the tree cannot loop; a folder that cannot be read
// is skipped.

#include <QString>
#include <QStringList>
#include <functional>

class tscruteur_fichier
{
public:
    explicit tscruteur_fichier(QString nom) : nom_cherche(std::move(nom)) {}

    // The wanted file name, e.g. "configur.ini".
    QString nom_cherche;
    // A file was found; the folder (ending with "/") and the full path of the last one.
    bool trouve = false;
    QString dossier_trouve;
    QString chemin_trouve;
    // The search was stopped by `suivi` before its end.
    bool interrompu = false;

    // Told each folder as it is entered (for a progress line, and to keep the windows
    // responsive); answering false stops the search there.
    std::function<bool(const QString &dossier)> suivi;
};

// Searches `depart` and every folder below it. With `liste`, every file found is appended as
// a full path; without, the search stops at the first file found.
void cherche_fichier(tscruteur_fichier &scruteur, const QString &depart, QStringList *liste = nullptr);
