#include "fichier_entier.h"

#include <QFile>
#include <QSaveFile>

std::optional<QByteArray> lit_fichier_entier(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray octets = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        return std::nullopt;
    return octets;
}

bool ecrit_fichier_entier(const QString &chemin, QByteArrayView octets)
{
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    if (fichier.write(octets.data(), octets.size()) != octets.size()) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}
