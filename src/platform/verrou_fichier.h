#pragma once
// An exclusive lock between processes, held on a lock file, so that two programs that rewrite
// the same files take turns.
//
// It is an advisory lock (flock) on the open file: the system drops it when its holder
// closes the file or ends, however it ends, so a program that was killed never leaves the
// lock taken and there is no stale lock to guess about. Two holders in one process (two
// objects) exclude each other as two processes do. The lock file stays in place once created:
// removing it while another program waits on it would let a third one lock a new file of the
// same name at the same time. Only the programs that take the lock are kept out; a reader
// that does not take it is not.

#include <QString>

class verrou_fichier
{
public:
    enum class essai {
        pris,       // held by this object until libere() or its destruction
        occupe,     // held by another holder
        impossible, // the lock file cannot be created or opened (the folder's rights, no folder), or
                    // is no regular file reached without a link (a folder, a FIFO, a device)
    };

    // The lock file at `chemin`; nothing is opened before essaie().
    explicit verrou_fichier(const QString &chemin) : chemin_(chemin) {}
    ~verrou_fichier();
    verrou_fichier(const verrou_fichier &) = delete;
    verrou_fichier &operator=(const verrou_fichier &) = delete;

    // Takes the lock without waiting, creating the lock file (empty) when it is missing.
    [[nodiscard]] essai essaie();
    void libere();
    bool pris() const { return descripteur_ >= 0; }
    const QString &chemin() const { return chemin_; }

private:
    QString chemin_;
    int descripteur_ = -1;
};
