/*
 * Turns the mounts that QStorageInfo lists into plain records, adding whether the disk is
 * removable, read from sysfs, and, where the system gives no name, a label that libblkid reads
 * from the superblock. Both additions are tried only for devices under /dev/, so a tmpfs costs no
 * lookup. A failed lookup gives false or an empty string and never drops the record.
 */
#include "platform/volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <blkid/blkid.h>

#include <memory>

namespace {

bool disque_amovible(const QByteArray &peripherique)
{
    // "/dev/sdb1" -> /sys/block/sdb/removable; a partition's disk is the name less its digits
    // ("nvme0n1p1" and "mmcblk0p1" keep their "p" suffix form).
    const QString nom = QFileInfo(QString::fromLocal8Bit(peripherique)).fileName();
    // From nvme0n1p1 the loop tries nvme0n1p, then nvme0n1, whose flag opens; a name that matches
    // no disk is chopped until empty.
    for (QString essai = nom; !essai.isEmpty(); essai.chop(1)) {
        QFile f(QStringLiteral("/sys/block/") + essai + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

struct libere_sonde
{
    void operator()(blkid_struct_probe *sonde) const { blkid_free_probe(sonde); }
};

} // namespace

QString libelle_peripherique(const QByteArray &peripherique)
{
    const std::unique_ptr<blkid_struct_probe, libere_sonde> sonde(
        blkid_new_probe_from_filename(peripherique.constData()));
    if (!sonde)
        return {};
    blkid_probe_enable_superblocks(sonde.get(), 1);
    blkid_probe_set_superblocks_flags(sonde.get(), BLKID_SUBLKS_LABEL);
    const char *libelle = nullptr;
    if (blkid_do_safeprobe(sonde.get()) != 0
        || blkid_probe_lookup_value(sonde.get(), "LABEL", &libelle, nullptr) != 0 || !libelle)
        return {};
    // The label's characters belong to the probe, so they are copied into the QString before the
    // probe is freed on return.
    return QString::fromUtf8(libelle);
}

std::vector<enreg_montage> montages_systeme()
{
    std::vector<enreg_montage> montages;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        enreg_montage m;
        m.racine = v.rootPath();
        m.peripherique = v.device();
        m.type_fs = v.fileSystemType();
        m.libelle = v.name();
        m.lisible = v.isValid() && v.isReady();
        m.lecture_seule = v.isReadOnly();
        const bool bloc = m.peripherique.startsWith("/dev/");
        if (m.libelle.isEmpty() && bloc && m.lisible)
            m.libelle = libelle_peripherique(m.peripherique);
        m.amovible_sys = bloc && disque_amovible(m.peripherique);
        montages.push_back(std::move(m));
    }
    return montages;
}
