#pragma once
// Whole-file reads and writes. A write always goes through a temporary file and a rename,
// so the file on disk is either the old one or the new one, never half of each.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Every byte of the file; std::nullopt when it is missing or cannot be read to its end.
std::optional<QByteArray> lit_fichier_entier(const QString &chemin);

// Replaces (or creates) the file with `octets`; false when any step fails, the file on disk
// being then unchanged. The folder must exist.
[[nodiscard]] bool ecrit_fichier_entier(const QString &chemin, QByteArrayView octets);
