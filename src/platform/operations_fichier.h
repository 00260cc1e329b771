#pragma once
// The file steps of a save that replaces several files together: a temporary file created
// beside the file it will replace, written, pushed to the disk, then renamed over it. The
// steps are counted, so that tests can make the n-th one fail and check that every failure
// leaves the files whole or repairable.
//
// Counted steps: creating a file, each write, each flush to disk, each rename.

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace operations_fichier {

// A new file in a folder, named so that no file of a base matches it ("carvolan-" + 16
// hexadecimal digits + ".tmp") and locked while it is open. Its creation first removes such
// files of the folder that no living save holds: what an interrupted save left behind.
// Dropped (the object destroyed) before remplace() succeeded, it is removed.
class fichier_provisoire
{
public:
    fichier_provisoire() = default;
    ~fichier_provisoire();
    fichier_provisoire(const fichier_provisoire &) = delete;
    fichier_provisoire &operator=(const fichier_provisoire &) = delete;

    // Creates it empty in `dossier` (one step).
    [[nodiscard]] bool cree(const QString &dossier);
    // Appends `octets` (one step). Unbuffered: a full disk shows here or at vide().
    [[nodiscard]] bool ecrit(QByteArrayView octets);
    // Pushes what was written to the disk itself (one step).
    [[nodiscard]] bool vide();
    // Closes it and renames it over `destination`, which takes the new contents at once and
    // keeps its access rights (one step). The object then no longer owns a file.
    [[nodiscard]] bool remplace(const QString &destination);

    QString chemin() const { return fichier_.fileName(); }

private:
    QFile fichier_;
    bool a_retirer_ = false;
};

// Renames `source` over `destination`, replacing it at once (one step).
[[nodiscard]] bool renomme(const QString &source, const QString &destination);
// Creates `chemin` empty, or empties it (one step).
[[nodiscard]] bool cree_vide(const QString &chemin);
// Pushes the folder's entries (renames, creations) to the disk; not a counted step.
void synchronise_dossier(const QString &dossier);

// ---- failures for tests -------------------------------------------------------------------

// Counts the steps again from 0; the n-th from now fails (n >= 1), none with 0.
void panne_a(int n);
// Steps taken since the last panne_a().
int etapes();

} // namespace operations_fichier
