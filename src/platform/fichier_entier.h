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

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// Removes the files of `dossier` that `est_temporaire` recognises by their name and that no
// living writer holds: a writer keeps an exclusive lock (flock) on its temporary file until
// the rename, and the system drops the lock of a process that ended.
void efface_temporaires_abandonnes(const QString &dossier,
                                   const std::function<bool(QStringView nom)> &est_temporaire);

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
// O_NOFOLLOW, as for a base's files). Never a wait: a FIFO in a file's place (a base from
// elsewhere) would hold a plain open() for ever.
int ouvre_fichier_regulier(const QString &chemin, int drapeaux);
inline int ouvre_en_lecture(const QString &chemin)
{
    return ouvre_fichier_regulier(chemin, 0); // O_RDONLY
}

// Every byte of the file; std::nullopt when it is missing, no regular file, or cannot be read
// to its end.
std::optional<QByteArray> lit_fichier_entier(const QString &chemin, int drapeaux = 0);

// Replaces (or creates) the file with `octets`; false when any step fails (creation of the
// temporary file, a write, the flush to the disk, the rename), the file on disk being then
// unchanged. The folder must exist. A symbolic link is followed: its target is replaced.
[[nodiscard]] bool ecrit_fichier_entier(const QString &chemin, QByteArrayView octets);

// The same replacement in two steps, for files that must change together: prepare() leaves
// the new bytes complete on the disk in the temporary file, remplace() renames it over the
// file. Destroyed before remplace() succeeded, it removes its temporary file and the file
// stays as it was. The new file keeps the permissions of the one it replaces.
class remplacement_fichier
{
public:
    explicit remplacement_fichier(const QString &chemin);
    ~remplacement_fichier();
    remplacement_fichier(const remplacement_fichier &) = delete;
    remplacement_fichier &operator=(const remplacement_fichier &) = delete;

    [[nodiscard]] bool prepare(QByteArrayView octets);
    [[nodiscard]] bool remplace();

private:
    void abandonne();

    QString cible_;
    QString temporaire_;
    int descripteur_ = -1;
};

