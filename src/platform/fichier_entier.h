#pragma once
// Whole-file reads and writes. A write always goes through a temporary file and a rename,
// so the file on disk is either the old one or the new one, never half of each.
//
// The temporary file sits beside the file, hidden: "." + the file's name + ".ecriture-" and
// six letters or digits. Its writer holds a lock on it until the rename. A write interrupted
// before its rename (the program killed, the machine stopped) leaves it behind: the next
// write of the same file removes every such file that no living writer holds.
//
// Its steps (creation, write, flush, rename) are counted with those of the file-step layer
// (platform/operations_fichier.h), so that tests can fail or cut short any of them.

#include "platform/ouverture_confinee.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// Removes the files of `dossier` that `est_temporaire` recognises by their name, that no
// living writer holds and that `a_garder` (asked with the folder open as `dossier`, once the
// file is locked here) does not keep: a writer keeps an exclusive lock (flock) on its temporary
// file from its creation to the rename, and the system drops the lock of a process that ended.
// A file taken here between its creation and its writer's lock is seen by that writer (no link
// left to it), who makes another. The one cleanup of every temporary file, whole-file writes'
// and file steps' (operations_fichier::efface_provisoires_abandonnes) alike.
void efface_temporaires_abandonnes(const QString &dossier,
                                   const std::function<bool(QStringView nom)> &est_temporaire,
                                   const std::function<bool(int dossier, QStringView nom)> &a_garder = {});

// Removes the temporary files that interrupted writes of `chemin` left beside it.
void efface_ecritures_abandonnees(const QString &chemin);
// The same for several files, each folder listed once.
void efface_ecritures_abandonnees(const QStringList &chemins);
// The same for every file of `dossier`, for a folder whose files are not known by name.
void efface_ecritures_abandonnees_du_dossier(const QString &dossier);

// A folder built complete beside its place, then renamed there in one step, so that a reader
// finds it whole or not at all. While it is built it is hidden as a whole-file write's
// temporary file is ("." + its name + ".ecriture-" and six letters or digits) and locked.
// Dropped before installe() succeeded, it is removed with what it holds.
class dossier_en_construction
{
public:
    dossier_en_construction() = default;
    ~dossier_en_construction();
    dossier_en_construction(const dossier_en_construction &) = delete;
    dossier_en_construction &operator=(const dossier_en_construction &) = delete;

    // Makes it beside `destination`, which must not exist (one step).
    [[nodiscard]] bool cree(const QString &destination);
    QString chemin() const { return chemin_; }
    // Renames it to `destination`; fails when something took that name meanwhile (one step).
    [[nodiscard]] bool installe();

private:
    QString chemin_;
    QString destination_;
    int descripteur_ = -1;
};

// Removes the folders of `dossier` that interrupted dossier_en_construction left behind.
void efface_dossiers_abandonnes(const QString &dossier);

// A descriptor of the file opened with the open(2) flags `drapeaux` (O_RDONLY: for reading),
// or -1 unless it is a regular file (a link to one is followed, unless `drapeaux` holds
// O_NOFOLLOW, as for a base's files): ouverture_confinee::ouvre_fichier for callers that hold
// a plain descriptor. Never a wait.
int ouvre_fichier_regulier(const QString &chemin, int drapeaux);
inline int ouvre_en_lecture(const QString &chemin)
{
    return ouvre_fichier_regulier(chemin, 0); // O_RDONLY
}

// Every byte of the file; std::nullopt when it is missing, no regular file, a link in a base
// file's place (unless `suivi` is liens::suivis, for the program's own files), or cannot be
// read to its end, or the memory ran short (errno then ENOMEM).
std::optional<QByteArray> lit_fichier_entier(const QString &chemin,
                                             ouverture_confinee::liens suivi = ouverture_confinee::liens::refuses);

// Replaces (or creates) the file with `octets`; false when any step fails (creation of the
// temporary file, a write, the flush to the disk, the rename), the file on disk being then
// unchanged. The folder must exist. A link in the file's place is refused, nothing written: a
// base's file must never lead out of the base. The program's own files (its carvolan.ini, its
// temp/) may be links the user made: with liens::suivis the link's target is replaced, the
// temporary made beside that target.
[[nodiscard]] bool ecrit_fichier_entier(const QString &chemin, QByteArrayView octets,
                                        ouverture_confinee::liens suivi = ouverture_confinee::liens::refuses);

// The same replacement in two steps, for files that must change together: prepare() leaves
// the new bytes complete on the disk in the temporary file, remplace() renames it over the
// file. Destroyed before remplace() succeeded, it removes its temporary file and the file
// stays as it was. The new file keeps the permissions of the one it replaces.
class remplacement_fichier
{
public:
    explicit remplacement_fichier(const QString &chemin,
                                  ouverture_confinee::liens suivi = ouverture_confinee::liens::refuses);
    ~remplacement_fichier();
    remplacement_fichier(const remplacement_fichier &) = delete;
    remplacement_fichier &operator=(const remplacement_fichier &) = delete;

    [[nodiscard]] bool prepare(QByteArrayView octets);
    [[nodiscard]] bool remplace();

private:
    void abandonne();

    QString cible_;
    ouverture_confinee::descripteur dossier_; // the folder of cible_, while a temporary lives
    QString temporaire_;                      // its name in that folder
    int descripteur_ = -1;
};

