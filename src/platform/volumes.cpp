#include "platform/volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

bool disque_amovible(const QByteArray &peripherique)
{
    // "/dev/sdb1" -> /sys/block/sdb/removable; a partition's disk is the name less its digits
    // ("nvme0n1p1" and "mmcblk0p1" keep their "p" suffix form).
    const QString nom = QFileInfo(QString::fromLocal8Bit(peripherique)).fileName();
    for (QString essai = nom; !essai.isEmpty(); essai.chop(1)) {
        QFile f(QStringLiteral("/sys/block/") + essai + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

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
        m.amovible_sys = m.peripherique.startsWith("/dev/") && disque_amovible(m.peripherique);
        montages.push_back(std::move(m));
    }
    return montages;
}
