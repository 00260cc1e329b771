#pragma once
// Writers under a full disk or in a read-only folder, without root and without touching the
// machine: the writer runs in a child process (fork) that takes conditions the test process
// itself must not take, and sends its answer back as text; the parent then checks the disk.
//
// - A file-size limit (RLIMIT_FSIZE) with SIGXFSZ ignored: every write past the limit fails
//   with an error, as on a full disk, instead of killing the child.
// - An address-space limit (RLIMIT_AS) a given number of bytes above what the child already
//   has, so that an allocation past it fails as it would on a machine short of memory.
// - The rights of an ordinary user (the child of a root process becomes "nobody"), so that
//   a read-only folder refuses writes as it would to the program's user. The folders the
//   writer must read then have to be open to everyone.

#include "dossier_temporaire.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

struct conditions_fils
{
    constexpr conditions_fils(std::optional<qint64> taille = std::nullopt, bool sans_droits = false)
        : taille_max_fichier(taille), sans_privileges(sans_droits)
    {
    }
    std::optional<qint64> taille_max_fichier; // bytes a file may reach; none: no limit
    bool sans_privileges = false;
    std::optional<qint64> memoire_en_plus; // address space beyond the child's own; none: no limit
};

// Whether an address-space limit can be taken at all: AddressSanitizer reserves more address
// space than any such limit leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool limite_memoire_possible = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool limite_memoire_possible = false;
#else
inline constexpr bool limite_memoire_possible = true;
#endif
#else
inline constexpr bool limite_memoire_possible = true;
#endif

// A disk that takes no more byte.
inline constexpr conditions_fils disque_plein{0, false};
// Runs as an ordinary user.
inline constexpr conditions_fils utilisateur_ordinaire{std::nullopt, true};

// The text `travail` returns in the child; nullopt when the child ended otherwise (a signal,
// an exception, conditions that could not be taken).
std::optional<QString> reponse_du_fils(const std::function<QString()> &travail,
                                       const conditions_fils &conditions);

// Runs each of `programmes` in a child of its own, all at once (two programs writing one file),
// and waits for them: the code each one returned (255 for an exception), or -1 for a child that ended otherwise.
std::vector<int> codes_en_parallele(const std::vector<std::function<int()>> &programmes);

// The answers of the writers, as text the parent compares.
inline const QString reponse_reussie = QStringLiteral("réussi");
inline const QString reponse_echec = QStringLiteral("échec");
inline QString reponse(bool reussi) { return reussi ? reponse_reussie : reponse_echec; }
inline QString reponse(const std::optional<QString> &message) { return message.value_or(reponse_reussie); }

// A child process that runs `travail` again and again until the object is destroyed (the child
// killed then); it has run once when the constructor returns.
class boucle_dans_un_fils
{
public:
    explicit boucle_dans_un_fils(const std::function<void()> &travail);
    ~boucle_dans_un_fils();
    boucle_dans_un_fils(const boucle_dans_un_fils &) = delete;
    boucle_dans_un_fils &operator=(const boucle_dans_un_fils &) = delete;

private:
    int fils_ = -1;
};

// A disk of `octets` bytes (a tmpfs, counted in whole pages of 4 KiB) mounted on the folder
// `dossier` for the life of the object, to see what a writer does when the room runs out on
// the whole disk rather than in one file. Mounting needs the administrator's rights: without
// them monte() is false and the test is skipped.
class disque_de_taille
{
public:
    disque_de_taille(const QString &dossier, qint64 octets);
    ~disque_de_taille();
    disque_de_taille(const disque_de_taille &) = delete;
    disque_de_taille &operator=(const disque_de_taille &) = delete;
    bool monte() const { return monte_; }

private:
    QByteArray dossier_;
    bool monte_ = false;
};

// Every path under `dossier` (hidden files included) with the bytes of each file, "<dossier>"
// for a folder: what "nothing changed, nothing left behind" compares.
QMap<QString, QByteArray> etat_disque(const QString &dossier);

// Runs `ecriture` in a child under `conditions` and checks that it answers `attendu` (the
// message naming the file, or reponse_echec) and that nothing under `dossier` changed.
::testing::AssertionResult ecriture_refusee(const QString &dossier,
                                            const std::function<QString()> &ecriture,
                                            const QString &attendu,
                                            const conditions_fils &conditions = disque_plein);

// For the life of the object: the folder `nom` of `d` read-only, and `d` itself open to
// everyone so that an ordinary user's child can reach and read what is inside.
class dossier_lecture_seule
{
public:
    dossier_lecture_seule(const dossier_temporaire &d, const QString &nom) : dossier_(d.chemin(nom))
    {
        constexpr auto tous = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        EXPECT_TRUE(QFile::setPermissions(d.chemin(), tous));
        EXPECT_TRUE(QFile::setPermissions(dossier_, tous & ~QFile::WriteOwner));
    }
    ~dossier_lecture_seule()
    {
        QFile::setPermissions(dossier_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    dossier_lecture_seule(const dossier_lecture_seule &) = delete;
    dossier_lecture_seule &operator=(const dossier_lecture_seule &) = delete;

private:
    QString dossier_;
};
