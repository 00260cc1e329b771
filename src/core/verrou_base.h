#pragma once
// The lock that makes two programs writing sections.dat and commenta.dat of one year folder
// take turns: a save reads the two files, merges the sheet and renames the new files over
// them; another save doing the same at the same time would leave the files of one beside the
// comments of the other, or drop the first one's sheet. Whoever replaces the pair holds the
// lock from the reading of the current files to the last rename, so the second save reads the
// first one's result and merges into it.
//
// The lock file is hidden, empty and stays in the year folder; it is no file of the base:
// the new year's copy leaves it out, the backup and the repair list only the files they know.

#include "platform/operations_fichier.h"
#include "platform/verrou_fichier.h"

#include <QString>
#include <QStringView>
#include <chrono>
#include <optional>

inline constexpr QStringView fichier_verrou_base = operations_fichier::nom_verrou_dossier;

// Path of the lock file of `dossier_annee`.
QString chemin_verrou_base(const QString &dossier_annee);

// How long a save waits for the lock, polling, before it asks whether to keep waiting.
inline constexpr std::chrono::milliseconds pas_attente_verrou{100};
inline constexpr int attentes_avant_question = 30;

enum class prise_verrou {
    pris,
    abandonne,  // the base stayed busy and the user answered "Non" to the question
    impossible, // the lock file cannot be created (the folder's rights) or is no regular file:
                // nothing can be saved
};

// Takes `verrou` (the lock of a year folder). While another program holds it, waits
// (horloge::attends) and, after attentes_avant_question pauses, asks question_base_occupee
// through the message-box seam: "Oui" waits again, "Non" gives up.
[[nodiscard]] prise_verrou prend_verrou_base(verrou_fichier &verrou, const QString &dossier_annee);

// The lock of `dossier` (a year folder or the base folder) held for a writer that replaces
// files together under its marker: taken, then a replacement cut short there finished, since a
// second marker would take its place. A marker that had to be set aside is said once the lock
// is released (at the destruction), so that no box waits for the user under the lock.
class verrou_ecriture_base
{
public:
    explicit verrou_ecriture_base(const QString &dossier);
    ~verrou_ecriture_base();
    verrou_ecriture_base(const verrou_ecriture_base &) = delete;
    verrou_ecriture_base &operator=(const verrou_ecriture_base &) = delete;

    prise_verrou prise() const { return prise_; }
    // The message to show when the writer must not go on: the base stayed busy, the lock cannot
    // be taken (message_verrou_impossible: never a write without it), or a marker is left for the
    // repair. nullopt when the writer may write.
    const std::optional<QString> &refus() const { return refus_; }

private:
    verrou_fichier verrou_;
    prise_verrou prise_;
    std::optional<QString> refus_;
    std::optional<QString> avertissement_;
};
// The lock of `dossier` cannot be taken: its file is no regular file (a folder, a link, a FIFO,
// a device, a socket) or the folder takes no new file.
QString message_verrou_impossible(const QString &dossier);


QString question_base_occupee(const QString &dossier_annee);
// Said by whoever gave up waiting for the lock (the answer "Non"): it changed and read nothing.
QString message_base_occupee(const QString &dossier_annee);

// Holds the lock of a year folder for a reader or a repair of the section pair: an opening
// finishes an interrupted replacement and reads the pair, a repair writes it, and neither may
// run in the middle of another program's save (both would rename the same files). A folder
// where the lock cannot be taken (read-only, or something else than a file in its place) cannot
// be saved into either, so a reader has nothing to wait for and reads without the lock; but
// whatever writes there (finishing a replacement, a repair, a restore) does not run unlocked.
class verrou_lecture_base
{
public:
    explicit verrou_lecture_base(const QString &dossier_annee);
    // False when the base stayed busy and the user gave up: do nothing, say message_base_occupee.
    bool tenu() const { return prise_ != prise_verrou::abandonne; }
    // Whether the lock is really held, so that files of the folder may be written.
    bool ecriture_permise() const { return prise_ == prise_verrou::pris; }
    // What a writer says when it must not go on: the base stayed busy, or the lock cannot be
    // taken (message_verrou_impossible); nullopt when it may.
    std::optional<QString> refus_ecriture() const;

private:
    verrou_fichier verrou_;
    QString dossier_;
    prise_verrou prise_ = prise_verrou::abandonne;
};
