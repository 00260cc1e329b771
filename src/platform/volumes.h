#pragma once
// The mounted volumes as the system reports them, one record each, for the choice of a
// removable disk. Which of them are offered is decided apart from this reading
// (core/sauvegarde_amovible.h), so that it can be tried on records made up by hand.

#include <QByteArray>
#include <QString>
#include <vector>

struct enreg_montage
{
    QString racine;            // mount point, as the system gives it ("/media/cle")
    QByteArray peripherique;   // "/dev/sdb1", "/dev/loop0", "tmpfs"
    QByteArray type_fs;        // "vfat", "ext4", "tmpfs"
    QString libelle;           // volume label; empty when it has none or it cannot be read
    bool lisible = true;       // mounted and its size and state can be read
    bool lecture_seule = false;
    bool amovible_sys = false; // the removable flag of its disk in /sys/block
};

// Every mounted volume, from QStorageInfo and /sys/block/<disk>/removable. The label is the
// system's (/dev/disk/by-label, kept by udev) or, where udev keeps none, read from the
// device's own superblock when the device can be read.
std::vector<enreg_montage> montages_systeme();

// The label in the file system on `peripherique` (a device or an image file); empty when it
// has none, when the file system is not recognised or when the device cannot be read.
QString libelle_peripherique(const QByteArray &peripherique);
