/*
 * Builds the French messages for typed data files that cannot be opened, created, read or written,
 * and creates a missing file empty. The message functions touch no file: they only put the path,
 * with native separators, and any byte counts into the text. The caller decides whether to show
 * the result.
 */
#include "fichiers_donnees.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString message_ouverture_impossible(const QString &chemin)
{
    return QStringLiteral("Impossible d'ouvrir le fichier %1 : il existe mais ne peut pas être lu "
                          "(droits d'accès ou dossier à sa place).")
        .arg(QDir::toNativeSeparators(chemin));
}

QString message_creation_impossible(const QString &chemin)
{
    return QStringLiteral("Impossible de créer le fichier %1.").arg(QDir::toNativeSeparators(chemin));
}

QString message_erreur_lecture(const QString &chemin)
{
    return QStringLiteral("Erreur de lecture du fichier %1.").arg(QDir::toNativeSeparators(chemin));
}

QString message_echec_ecriture(const QString &chemin)
{
    return QStringLiteral("Impossible d'écrire le fichier %1.").arg(QDir::toNativeSeparators(chemin));
}

QString message_taille_incorrecte(const QString &chemin, qint64 taille, qint64 taille_enreg)
{
    return QStringLiteral("Le fichier %1 est endommagé : il fait %2 octets, ce qui n'est pas un "
                          "nombre entier d'enregistrements de %3 octets.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(taille)
        .arg(taille_enreg);
}

// For example, a 40-byte file of 18-byte records holds two whole ones, and `reste` is 40 % 18 = 4.
QString message_partie_ignoree(const QString &chemin, qint64 reste, qint64 taille_enreg)
{
    return QStringLiteral("Le fichier %1 se termine par %2 octet(s) qui ne forment pas un "
                          "enregistrement entier de %3 octets : ils sont ignorés, le fichier "
                          "n'est pas modifié.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(reste)
        .arg(taille_enreg);
}

// exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
std::optional<QString> cree_si_absent(const QString &chemin)
{
    // A dangling link or anything else the name stands for is left as it is: opening it will
    // tell what it is.
    if (QFileInfo(chemin).exists() || QFileInfo(chemin).isSymLink())
        return std::nullopt;
    QFile fichier(chemin);
    // NewOnly makes the open fail if a file has appeared since the test above; WriteOnly alone
    // would empty it.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return message_creation_impossible(chemin);
    return std::nullopt;
}
