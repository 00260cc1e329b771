#pragma once
// The typed data files of a year folder (layers, dressing, and the section files as the
// base loader opens them): what a reader does with a missing, unreadable or truncated file,
// and the wording of those messages, shared by the loaders and their tests.
//
// A missing file is created empty and reads as no records. A file that is there but cannot
// be opened (rights, a folder in its place) is only reported: it is not damage, and nothing
// is written over it. A file whose size is not a whole number of records (a stray byte
// appended by a copy or an editor) gives its whole records; the trailing part is ignored
// with a warning and left on disk.

#include "platform/fichier_entier.h"
#include "platform/fichier_type.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

QString message_ouverture_impossible(const QString &chemin);
QString message_creation_impossible(const QString &chemin);
QString message_erreur_lecture(const QString &chemin);
QString message_echec_ecriture(const QString &chemin);
// "... fait <taille> octets, ce qui n'est pas un nombre entier d'enregistrements de
// <taille_enreg> octets ..."
QString message_taille_incorrecte(const QString &chemin, qint64 taille, qint64 taille_enreg);
// Warning for a file read up to its last whole record: the `reste` bytes after it are ignored.
QString message_partie_ignoree(const QString &chemin, qint64 reste, qint64 taille_enreg);

// Creates `chemin` empty when nothing is there. The message to show when the creation
// fails; std::nullopt when the path exists (whatever it is) or was created.
[[nodiscard]] std::optional<QString> cree_si_absent(const QString &chemin);

// The partial-record warning of `fichier` (open), when its size is not a whole number of
// records.
template <typename T>
std::optional<QString> avertissement_partie_ignoree(const fichier_type<T> &fichier)
{
    if (fichier.complet())
        return std::nullopt;
    return message_partie_ignoree(fichier.chemin(), QFile(fichier.chemin()).size() % fichier.taille_enreg,
                                  fichier.taille_enreg);
}

// Opens the typed file `chemin` for reading, creating it empty when it is missing. The
// message to show when it can be neither created nor opened.
template <typename T>
[[nodiscard]] std::optional<QString> ouvre_ou_cree(fichier_type<T> &fichier, const QString &chemin)
{
    if (auto erreur = cree_si_absent(chemin))
        return erreur;
    if (!fichier.ouvre(chemin, mode_fichier::lecture))
        return message_ouverture_impossible(chemin);
    return std::nullopt;
}

// Every whole record of the typed file `chemin`, in one read straight into
// `enregistrements`, which is replaced only on success. A missing file is created empty
// first. A trailing part of a record is ignored and its warning added to `avertissements`
// (when given). The message to show when the file cannot be created, opened or read.
template <typename T>
[[nodiscard]] std::optional<QString> lit_enregistrements(const QString &chemin,
                                                         std::vector<T> &enregistrements,
                                                         QStringList *avertissements = nullptr)
{
    fichier_type<T> fichier;
    if (auto erreur = ouvre_ou_cree(fichier, chemin))
        return erreur;
    const std::optional<QString> avertissement = avertissement_partie_ignoree(fichier);
    std::vector<T> lus(static_cast<std::size_t>(fichier.nombre()));
    if (fichier.lit_bloc(lus) != static_cast<qint64>(lus.size()))
        return message_erreur_lecture(chemin);
    enregistrements = std::move(lus);
    if (avertissement && avertissements)
        avertissements->push_back(*avertissement);
    return std::nullopt;
}

// Replaces (or creates) the typed file `chemin` with `enregistrements`, through a temporary
// file and a rename: on failure the file on disk is unchanged and the message is returned.
template <typename T>
[[nodiscard]] std::optional<QString> ecrit_enregistrements(const QString &chemin,
                                                           std::span<const T> enregistrements)
{
    const QByteArrayView octets(reinterpret_cast<const char *>(enregistrements.data()),
                                static_cast<qsizetype>(enregistrements.size_bytes()));
    if (!ecrit_fichier_entier(chemin, octets))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}
