#pragma once
// What a base from elsewhere can hold in the place of one of its files: a link leading out of
// it (to a file, to nothing, to a folder), or something that is no file at all. Each is made
// at a given path, beside an outside file that must never be read or written through it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

enum class genre_hostile { lien_dehors, lien_mort, lien_dossier, fifo, socket, dossier, peripherique };

struct cas_hostile
{
    const char *nom;
    genre_hostile genre;
};
inline constexpr cas_hostile cas_hostiles[] = {
    {"lien vers un fichier dehors", genre_hostile::lien_dehors},
    {"lien mort", genre_hostile::lien_mort},
    {"lien vers un dossier", genre_hostile::lien_dossier},
    {"FIFO", genre_hostile::fifo},
    {"socket", genre_hostile::socket},
    {"dossier", genre_hostile::dossier},
    {"périphérique caractère", genre_hostile::peripherique},
};

// Makes `genre` at `chemin`; links lead to `dehors` (a file), to `dehors` + ".absent" (nothing)
// or to the folder of `dehors`. The device is the null device (the tests run as root).
inline void place_hostile(const QString &chemin, genre_hostile genre, const QString &dehors)
{
    const QByteArray nom = QFile::encodeName(chemin);
    switch (genre) {
    case genre_hostile::lien_dehors:
        ASSERT_TRUE(QFile::link(dehors, chemin));
        break;
    case genre_hostile::lien_mort:
        ASSERT_TRUE(QFile::link(dehors + QStringLiteral(".absent"), chemin));
        break;
    case genre_hostile::lien_dossier:
        ASSERT_TRUE(QFile::link(QFileInfo(dehors).absolutePath(), chemin));
        break;
    case genre_hostile::fifo:
        ASSERT_EQ(::mkfifo(nom.constData(), 0666), 0);
        break;
    case genre_hostile::socket: {
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        ASSERT_LT(std::size_t(nom.size()), sizeof adresse.sun_path);
        std::copy(nom.begin(), nom.end(), adresse.sun_path);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse), 0);
        ::close(s);
        break;
    }
    case genre_hostile::dossier:
        ASSERT_TRUE(QDir().mkpath(chemin));
        break;
    case genre_hostile::peripherique:
        ASSERT_EQ(::mknod(nom.constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << "mknod needs root";
        break;
    }
}
