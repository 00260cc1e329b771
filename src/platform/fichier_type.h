#pragma once
// A typed file: a file of fixed-size records with no header (Pascal's "file of T"), read
// and written record by record at any position, or in large blocks for whole-file scans.
// Records are copied as they stand, so T is a packed little-endian structure whose size is
// its size on disk.
//
// Every failure is returned as a value; nothing here shows a message. This layer does not
// go through a temporary file: writes change the file in place. A file that must be
// rewritten whole is written elsewhere and renamed over (fichier_entier.h).

#include "platform/chemins.h"
#include "platform/fichier_entier.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <QString>
#include <algorithm>
#include <span>
#include <type_traits>

enum class mode_fichier {
    lecture,          // existing file, read only
    lecture_ecriture, // existing file, read and written in place (Pascal's Reset)
    creation,         // created, or emptied when it exists (Pascal's Rewrite)
};

template <typename T>
class fichier_type
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied as they stand");

public:
    static constexpr qint64 taille_enreg = sizeof(T);

    fichier_type() = default;
    fichier_type(const fichier_type &) = delete;
    fichier_type &operator=(const fichier_type &) = delete;

    // Opens `chemin` positioned on record 0, closing the file open before. false when it
    // cannot be opened (missing file in the first two modes, rights, folder).
    [[nodiscard]] bool ouvre(const QString &chemin, mode_fichier mode = mode_fichier::lecture)
    {
        fichier_.close();
        chemin_ = chemin;
        QIODevice::OpenMode drapeaux = QIODevice::ReadOnly;
        int systeme = O_RDONLY;
        if (mode == mode_fichier::lecture_ecriture) {
            drapeaux = QIODevice::ReadWrite;
            systeme = O_RDWR;
        } else if (mode == mode_fichier::creation) {
            drapeaux = QIODevice::ReadWrite;
            systeme = O_RDWR | O_CREAT | O_TRUNC;
        }
        // Only a regular file, never a link (its target may lie out of the base), and never a
        // wait: a FIFO in a base file's place would hold the opening for ever.
        const int fd = ouvre_fichier_regulier(chemin, systeme | O_NOFOLLOW);
        if (fd < 0)
            return false;
        if (!fichier_.open(fd, drapeaux, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return true;
    }
    // A file of a base: `nom` is matched without regard to case inside `dossier`.
    [[nodiscard]] bool ouvre(const QString &dossier, const QString &nom, mode_fichier mode)
    {
        return ouvre(chemins::resout(dossier, nom), mode);
    }

    void ferme() { fichier_.close(); }
    bool ouvert() const { return fichier_.isOpen(); }
    const QString &chemin() const { return chemin_; }

    // Whole records in the file; 0 when it is not open. A trailing part of a record is not
    // counted: complet() tells whether there is one (a truncated or foreign file).
    qint64 nombre() const { return ouvert() ? fichier_.size() / taille_enreg : 0; }
    bool complet() const { return fichier_.size() % taille_enreg == 0; }

    // Number of the record the next read or write uses: after a read of record i, i + 1.
    qint64 position() const { return fichier_.pos() / taille_enreg; }
    // Moves to record `numero`, from 0 to nombre() (the end). false outside.
    [[nodiscard]] bool positionne(qint64 numero)
    {
        return ouvert() && numero >= 0 && numero <= nombre() && fichier_.seek(numero * taille_enreg);
    }

    // Reads record `numero` into `enreg`. false, `enreg` unspecified, when there is no such
    // whole record or the read fails.
    [[nodiscard]] bool lit(qint64 numero, T &enreg)
    {
        return numero < nombre() && positionne(numero) && lit_suivant(enreg);
    }
    [[nodiscard]] bool lit_suivant(T &enreg)
    {
        return fichier_.read(reinterpret_cast<char *>(&enreg), taille_enreg) == taille_enreg;
    }

    // Reads up to tampon.size() records from the current position straight into `tampon`
    // (scans use blocks of thousands of records). Returns the number of whole records read,
    // 0 at the end of the file, -1 when the read fails.
    qint64 lit_bloc(std::span<T> tampon)
    {
        if (!ouvert())
            return -1;
        const qint64 restants = nombre() - position();
        const qint64 voulus = std::min<qint64>(static_cast<qint64>(tampon.size()), std::max<qint64>(restants, 0));
        if (voulus == 0)
            return 0;
        const qint64 lus = fichier_.read(reinterpret_cast<char *>(tampon.data()), voulus * taille_enreg);
        if (lus != voulus * taille_enreg)
            return -1;
        return voulus;
    }

    // Writes record `numero`, from 0 to nombre() (which appends). false when the write fails.
    [[nodiscard]] bool ecrit(qint64 numero, const T &enreg)
    {
        return positionne(numero) && ecrit_suivant(enreg);
    }
    [[nodiscard]] bool ecrit_suivant(const T &enreg)
    {
        return fichier_.write(reinterpret_cast<const char *>(&enreg), taille_enreg) == taille_enreg;
    }
    // Writes pending bytes to the system; false on failure.
    [[nodiscard]] bool vide_tampon() { return fichier_.flush(); }

private:
    QFile fichier_;
    QString chemin_;
};
