#include "platform/volumes.h"
#include "support/dossier_temporaire.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The label is read from the file system itself, as on a machine without udev's
// /dev/disk/by-label; an image file stands for the device.
TEST(volumes, libelle_lu_dans_le_systeme_de_fichiers)
{
    dossier_temporaire d;
    const QString mkfs =
        QStandardPaths::findExecutable(QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    ASSERT_FALSE(mkfs.isEmpty()) << "mkfs.ext2 (e2fsprogs) est nécessaire";
    const QString image = d.ecrit(QStringLiteral("cle.img"), QByteArray(1024 * 1024, '\0'));
    ASSERT_EQ(QProcess::execute(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-L"),
                                       QStringLiteral("CLE_2026"), image}),
              0);
    EXPECT_EQ(libelle_peripherique(QFile::encodeName(image)), QStringLiteral("CLE_2026"));

    const QString vide = d.ecrit(QStringLiteral("vide.img"), QByteArray(1024 * 1024, '\0'));
    EXPECT_EQ(libelle_peripherique(QFile::encodeName(vide)), QString());
    EXPECT_EQ(libelle_peripherique(QFile::encodeName(d.chemin(QStringLiteral("absent")))), QString());
}
