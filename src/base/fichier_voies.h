#pragma once
// fichvoie.dat of a year folder: the distinct road codes of sections.dat in file order, one
// a line, as Windows-1252 bytes. The road lists of the windows are filled from it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

inline const QString nom_fichier_voies = QStringLiteral("fichvoie.dat");

// The road codes of the file at `chemin`: the first 5 bytes of each line, LF or CR LF line
// ends, empty lines skipped. A missing file lists no road (the base loader creates it empty);
// the message when it is there but cannot be read.
[[nodiscard]] std::optional<QString> lit_fichier_voies(const QString &chemin, QList<QByteArray> &codes);

// Replaces the file at `chemin` with `codes`, one a line ended by CR LF, through a
// temporary file: the old file stays whole when the write fails (the message).
[[nodiscard]] std::optional<QString> ecrit_fichier_voies(const QString &chemin,
                                                         const QList<QByteArray> &codes);

// The road codes of the year's sections.dat, in file order: a record whose code differs from
// the previous record's gives one. The file being sorted by road, each road comes once.
[[nodiscard]] std::optional<QString> voies_des_sections(const QString &dossier_annee,
                                                        QList<QByteArray> &codes);

// Rebuilds the year's fichvoie.dat from its sections.dat; fichvoie.dat is unchanged when
// sections.dat cannot be read.
[[nodiscard]] std::optional<QString> reecrit_fichier_voies(const QString &dossier_annee);
