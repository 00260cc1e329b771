#pragma once
// Carrying a base's current year between the computer and a removable disk (a USB key).
// On the disk, configur.ini is a plain copy and every other file is one zlib stream stored
// under its name ending in "z" (sections.daz, logo.bmz).
//
// A restore decides everything before it changes anything: every stream is expanded and
// checked into a temporary file beside its destination and every question is asked first;
// only then is each overwritten file kept as its ".BTX" sibling and the new files renamed
// into place. A refusal, a damaged stream or a sections.daz and commenta.daz that do not
// agree leave the hard disk as it was.
//
// sections.dat and commenta.dat describe the same records: on either side they are replaced
// together under the replacement marker (platform/operations_fichier.h), so that a run cut
// short is finished by the next opening of the base, or by the next restore from the disk.

#include "core/releve_sauvegarde.h"
#include "platform/volumes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// ---- items and names on the disk --------------------------------------------------------

// The 19 files copied, relative to the base folder, in copy order ("/" separators).
QStringList elements_sauvegardes(const QString &annee);
// Name of item `rel` on the removable disk: configur.ini as it is, the others with their
// last character replaced by "z".
QString nom_sur_amovible(const QString &rel);
// Name of the safety copy of `chemin`: its 4-character extension replaced by ".BTX".
QString chemin_copie_securite(const QString &chemin);

// ---- zlib streams -------------------------------------------------------------------------

// One zlib stream (RFC 1950) of `octets`, made by libdeflate and read back by zlib before it
// is handed out; none when it could not be made or does not give `octets` back. Input longer
// than `morceau` bytes is compressed in pieces of at most that size, whose blocks follow one
// another in the one stream (a save compresses them side by side).
std::optional<QByteArray> comprime_zlib(QByteArrayView octets,
                                        qsizetype morceau = std::numeric_limits<qsizetype>::max());
// The check each piece of such a stream passes: zlib expands `deflate` (raw deflate, read on
// its own: it refers to nothing before it) into exactly `octets`; the last piece ends the
// stream, any other stops between two blocks on a byte boundary, where the next one begins.
bool morceau_rend(QByteArrayView deflate, QByteArrayView octets, bool dernier);
// The bytes of one complete zlib stream; none when it is damaged, truncated, followed by
// other bytes, or would expand beyond `plafond` bytes.
inline constexpr std::int64_t plafond_decompression = std::int64_t(1) << 31;
std::optional<QByteArray> decomprime_zlib(QByteArrayView flux,
                                          std::int64_t plafond = plafond_decompression);

// ---- removable volumes --------------------------------------------------------------------

struct volume_amovible
{
    QString racine;  // mount point, ending with "/"
    QString libelle; // volume label, may be empty
};

class fournisseur_volumes
{
public:
    virtual ~fournisseur_volumes() = default;
    // Mounted removable and RAM disks that can be read.
    virtual std::vector<volume_amovible> amovibles() const = 0;
    // The same, and every mounted writable disk except the system's (for a key the system
    // does not report as removable).
    virtual std::vector<volume_amovible> tous() const = 0;
};

// The volumes offered among `montages`, in the order given: the removable disks (flagged so
// in /sys, or mounted under /media or /run/media) and the RAM disks (tmpfs, ramfs) under
// /media or /run/media; with `tous` ("Je ne vois pas ma clé") also the writable fixed disks
// but the system's, where a key the system does not call removable may be mounted.
std::vector<volume_amovible> volumes_offerts(const std::vector<enreg_montage> &montages, bool tous);

// Mounted volumes from the system (platform/volumes.h).
class volumes_systeme : public fournisseur_volumes
{
public:
    std::vector<volume_amovible> amovibles() const override;
    std::vector<volume_amovible> tous() const override;
};

// The line of a volume in the drive list: its root and its label.
QString ligne_volume(const volume_amovible &v);

// ---- save ---------------------------------------------------------------------------------

// Folder that holds the base of `chemin_application` on the volume: the same path below the
// volume's root.
QString dossier_sur_volume(const QString &racine_volume, const QString &chemin_application);

// Said when the file `chemin` is too large for its copy to be restored (plafond_decompression).
QString message_fichier_trop_grand(const QString &chemin);

// The record a save puts beside configur.ini on the disk (core/releve_sauvegarde.h) says that
// the folder holds no whole backup, and the restore refuses it. A folder without it (an older
// save, another program) is restored as it is.
// Said by the restore of the folder `dossier` of the disk, which holds that record.
QString message_sauvegarde_inachevee(const QString &dossier);

// Saves `annee` of the base of `source` (ending with "/") to `destination` on the volume,
// tells each file to `suivi`, and shows the outcome in a box ("Sauvegarde OK" only once every
// file is flushed to the device). true when everything was written. The year's files are
// opened under the lock the sheet save takes (core/verrou_base.h), so that the backup holds
// one state of the pair; a second save to the same folder of the disk is refused. The new
// backup is written beside the disk's own and takes its place once complete; on a disk with
// room for the new backup alone, the old one gives way first. The files of items the base no
// longer has leave the disk. A save that fails before any old file gave way leaves the disk's
// backup whole; a later failure leaves the record of a save in progress. A file too large for
// the restore to take back (plafond_decompression) is refused first. No box is shown while a
// lock is held.
bool sauvegarde_amovible(const QString &source, const QString &destination,
                         const QString &annee,
                         const std::function<void(const QString &)> &suivi = {});

// ---- restore ------------------------------------------------------------------------------

// Removes what restores cut short left beside the files of `annee` of the base in `dossier`
// and beside their .BTX copies (temporary files no living writer holds).
void efface_restes_recuperation(const QString &dossier, const QString &annee);
// Said when memory runs out while the restore reads or expands the file `chemin`.
QString message_memoire_recuperation(const QString &chemin);
// Said by a restore from the disk folder `dossier` while a save writes there.
QString message_recuperation_pendant_sauvegarde(const QString &dossier);
// sections.daz and commenta.daz of the disk (`sections`, `commentaires`: their paths) do not
// describe the same records.
QString message_paire_amovible_differente(const QString &sections, const QString &commentaires);

// Every configur.ini found on the volume.
QStringList cherche_bases_amovible(const QString &racine_volume);

// The year of a base on the disk: its highest year folder; empty when none.
QString annee_sur_amovible(const QString &dossier_base);

// The name of the first section of a configur.ini; none when it has none or cannot be read.
std::optional<QString> premiere_section(const QString &chemin_configur);

// Copies `annee` from `source` (the disk) to `destination`; every question is asked and every
// stream checked before anything is replaced. true when every file was restored.
bool copie_recuperation(const QString &source, const QString &destination, const QString &annee,
                        std::int64_t plafond = plafond_decompression,
                        const std::function<void(const QString &)> &suivi = {});

// The whole restore of the base whose configur.ini on the disk is `configur_amovible`:
// year, titles, destination (the registered folder, or `choisit_dossier_bases()` + the
// base's folder name for a base not registered yet, none cancelling), confirmation, copy,
// registration and the closing box. Returns the destination folder when the restore ran to
// its end.
std::optional<QString> recuperation_amovible(
    const QString &configur_amovible, const QString &carvolan_ini,
    const std::function<std::optional<QString>()> &choisit_dossier_bases,
    std::int64_t plafond = plafond_decompression,
    const std::function<void(const QString &)> &suivi = {});
