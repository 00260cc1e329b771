#pragma once
// The file steps of a save that replaces several files together: a temporary file created
// beside the file it will replace, written, pushed to the disk, then renamed over it. The
// steps are counted, so that tests can make the n-th one fail and check that every failure
// leaves the files whole or repairable.
//
// Counted steps: creating a file, each write, each flush to disk, each rename, each removal;
// the whole-file writer (platform/fichier_entier.h) counts its own steps with them.

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace operations_fichier {

// A new file in a folder, named so that no file of a base matches it ("carvolan-" + 16
// hexadecimal digits + ".tmp") and locked from its creation until it has its new name. Its
// creation first removes such files of the folder that no living save holds: what an
// interrupted save left behind. Dropped (the object destroyed) before remplace() succeeded,
// it is removed.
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
    // Kept on the disk even when dropped before remplace(): a replacement marker names it.
    void garde() { a_retirer_ = false; }
    // What ecrit() wrote: its size and checksum (somme_controle).
    qint64 taille() const { return taille_; }
    quint32 somme() const { return somme_; }

private:
    QFile fichier_;
    bool a_retirer_ = false;
    qint64 taille_ = 0;
    quint32 somme_ = 0;
};

// Removes the temporary files of `dossier` that interrupted saves left behind (cree() does it
// too), unless a pending replacement marker of the folder or of its parent names them: the one
// cleanup of platform/fichier_entier.h (efface_temporaires_abandonnes), under its lock
// protocol. No folder lock is taken, so that a temporary created in a folder another object
// of the process holds (dossier_en_construction) never waits on it.
void efface_provisoires_abandonnes(const QString &dossier);
// Removes `chemin`; a missing file is no failure (one step).
[[nodiscard]] bool retire(const QString &chemin);
// Renames `source` over `destination`, replacing it at once (one step).
[[nodiscard]] bool renomme(const QString &source, const QString &destination);
// Pushes the folder's entries (renames, creations) to the disk; not a counted step.
void synchronise_dossier(const QString &dossier);

// ---- files replaced together ----------------------------------------------------------

// The marker of a replacement of files that must change together (a year's sections.dat and
// commenta.dat, the traces of the sheets they hold). Written in the folder of the first file
// once every new file is complete on the disk, it names each new file by its temporary name,
// its destination, its size and its checksum, and each file to remove; the renames follow,
// then the marker goes. Whatever stops the run after the marker is written, the next
// opening finishes the replacement from the marker (acheve_remplacement). A marker without
// this content (an empty file, the marker of older versions) says only that a replacement
// was interrupted: the repair from the security copies must then be offered.
inline constexpr QStringView nom_marqueur_remplacement = u"sections.remplacement";
// The lock file of a folder where markers are written (core/verrou_base.h): no marker's line
// may name it, nor the marker itself.
inline constexpr QStringView nom_verrou_dossier = u".carvolan.verrou";

class remplacement_groupe
{
public:
    // The marker sits in `dossier`; the paths it names are kept relative to it.
    explicit remplacement_groupe(const QString &dossier) : dossier_(dossier) {}

    // `fichier` (written and pushed to the disk) will take the place of `destination`. Once
    // the marker is written it stays on the disk until renamed, whatever happens.
    void ajoute(fichier_provisoire &fichier, const QString &destination);
    // `destination` will be removed.
    void retire(const QString &destination);

    // Writes the marker through a temporary file (create, write, flush, rename: four steps).
    [[nodiscard]] bool ecrit_marqueur();
    // The renames and removals (one step each), the folders then pushed to the disk. When the
    // first of them fails the marker is taken away again and nothing has changed
    // (rien_change); a later failure leaves the marker for the next opening (interrompu).
    enum class issue_application { faite, rien_change, interrompue };
    [[nodiscard]] issue_application applique();
    // Removes the marker (one step).
    [[nodiscard]] bool termine();

private:
    struct nouveau
    {
        fichier_provisoire *fichier;
        QString temporaire;
        QString destination;
        qint64 taille;
        quint32 somme;
    };
    QString dossier_;
    std::vector<nouveau> nouveaux_;
    QStringList retires_;
};

enum class etat_remplacement {
    aucun,   // no marker: nothing was interrupted
    acheve,  // the marker's replacement is now complete, the marker gone
    a_reparer, // an older marker, or one whose new files are gone: the marker stays
    ecarte,  // a marker naming a file out of its folder, or a damaged one: renamed
             // nom_marqueur_ecarte, nothing else touched
};
// Finishes the replacement a marker in `dossier` describes, if any. A marker can come with a
// base from elsewhere (a shared or received base, a removable disk): every name it holds must
// lead to a regular file (or to nothing) of `dossier` or of one of its subfolders, without a
// control character, an absolute path, a ".." leading out or a link on the way or at the end,
// must not be the folder's lock, the marker or the marker set aside, must be named by no other
// line, must be valid UTF-8, and a temporary must be named as fichier_provisoire names them;
// otherwise the marker is set aside whole, as one larger than taille_max_marqueur is. A marker that is no
// regular file (a FIFO, a device) or a link is set aside too. Nothing it names is ever waited
// for (a FIFO), and the folders checked are the ones the renames act on, whatever another
// program renames meanwhile.
[[nodiscard]] etat_remplacement acheve_remplacement(const QString &dossier);
// The largest marker read: ours hold a few lines; a larger one is damaged and set aside.
inline constexpr qint64 taille_max_marqueur = 1 << 20;
// Where a marker set aside goes, beside it; an earlier one of that name is replaced.
inline constexpr QStringView nom_marqueur_ecarte = u"sections.remplacement.ecarte";
// Said when the marker of `dossier` was set aside.
QString message_marqueur_ecarte(const QString &dossier);
// The checksum the marker keeps of a file's contents; `suite` continues one of earlier bytes.
quint32 somme_controle(QByteArrayView octets, quint32 suite = 0);

// Replaces the files `nouveaux` (destination, bytes) together under the marker in `dossier`,
// each written first to a temporary file in its destination's folder.
struct fichier_nouveau
{
    QString destination;
    QByteArrayView octets;
};
enum class issue_remplacement {
    fait,
    rien_change, // failed before the marker: every file as it was
    interrompu,  // failed after the marker: the next opening finishes the replacement
};
struct resultat_remplacement
{
    issue_remplacement issue = issue_remplacement::fait;
    QString fichier; // the file whose step failed
};
[[nodiscard]] resultat_remplacement remplace_ensemble(const QString &dossier,
                                                     const std::vector<fichier_nouveau> &nouveaux);
// The same for files already written whole and pushed to the disk, each in its destination's
// folder (a file too large to be held in memory is written part by part).
struct provisoire_nouveau
{
    fichier_provisoire *fichier;
    QString destination;
};
[[nodiscard]] resultat_remplacement remplace_provisoires(const QString &dossier,
                                                        const std::vector<provisoire_nouveau> &nouveaux);

// ---- failures for tests -------------------------------------------------------------------

// Counts the steps again from 0; the n-th from now fails (n >= 1), none with 0.
void panne_a(int n);
// Steps taken since the last panne_a().
int etapes();
// The process kills itself (SIGKILL) just before its n-th step from now (n >= 1).
void coupure_a(int n);
// Counts a step of another writer (platform/fichier_entier.h); false when it is made to fail.
[[nodiscard]] bool etape_comptee();

} // namespace operations_fichier
