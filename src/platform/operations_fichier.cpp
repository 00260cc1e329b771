#include "operations_fichier.h"

#include "platform/fichier_entier.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace operations_fichier {

namespace {

int compteur = 0;
int etape_en_panne = 0;

// false when this step is the one made to fail.
bool etape()
{
    ++compteur;
    return compteur != etape_en_panne;
}

bool synchronise(int descripteur)
{
    return ::fsync(descripteur) == 0;
}

constexpr qsizetype chiffres_nom = 16;

// "carvolan-" + 16 hexadecimal digits + ".tmp", as cree() names them.
bool nom_provisoire(QStringView nom)
{
    const QStringView debut = u"carvolan-";
    const QStringView fin = u".tmp";
    if (nom.size() != debut.size() + chiffres_nom + fin.size() || !nom.startsWith(debut) || !nom.endsWith(fin))
        return false;
    const QStringView chiffres = nom.sliced(debut.size(), chiffres_nom);
    return std::all_of(chiffres.begin(), chiffres.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

} // namespace

fichier_provisoire::~fichier_provisoire()
{
    fichier_.close();
    if (a_retirer_)
        QFile::remove(fichier_.fileName());
}

bool fichier_provisoire::cree(const QString &dossier)
{
    if (!etape())
        return false;
    // What an interrupted save left behind goes first; a live one holds its lock.
    efface_temporaires_abandonnes(dossier, nom_provisoire);
    // Opened as a new file, so it gets the rights every new file of the folder gets.
    for (int essai = 0; essai < 16; ++essai) {
        const QString nom = QStringLiteral("carvolan-%1.tmp")
                                .arg(QRandomGenerator::global()->generate64(), chiffres_nom, 16, QChar(u'0'));
        fichier_.setFileName(QDir(dossier).filePath(nom));
        if (fichier_.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            a_retirer_ = true;
            // Held until the file is closed, so that no other save takes it for a leftover.
            if (::flock(fichier_.handle(), LOCK_EX | LOCK_NB) != 0)
                return false;
            return true;
        }
        if (fichier_.error() != QFileDevice::OpenError || !QDir(dossier).exists())
            return false;
    }
    return false;
}

bool fichier_provisoire::ecrit(QByteArrayView octets)
{
    if (!etape() || !fichier_.isOpen())
        return false;
    return fichier_.write(octets.data(), octets.size()) == octets.size();
}

bool fichier_provisoire::vide()
{
    if (!etape() || !fichier_.isOpen())
        return false;
    return fichier_.flush() && synchronise(fichier_.handle());
}

bool fichier_provisoire::remplace(const QString &destination)
{
    fichier_.close();
    if (QFile::exists(destination))
        fichier_.setPermissions(QFile::permissions(destination));
    if (!renomme(fichier_.fileName(), destination))
        return false;
    a_retirer_ = false;
    return true;
}

bool renomme(const QString &source, const QString &destination)
{
    if (!etape())
        return false;
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(destination).constData())
           == 0;
}

bool cree_vide(const QString &chemin)
{
    if (!etape())
        return false;
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void synchronise_dossier(const QString &dossier)
{
    const int descripteur = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY);
    if (descripteur < 0)
        return;
    synchronise(descripteur);
    ::close(descripteur);
}

void panne_a(int n)
{
    compteur = 0;
    etape_en_panne = n;
}

int etapes()
{
    return compteur;
}

} // namespace operations_fichier
