#pragma once
// Changes to the program's own settings file, carvolan.ini in the program folder, which
// Carvolan and Carvodex (and several instances of each) change at any time: the register of
// bases, the entry window's layout, the serial ports, the programs found for the documents,
// the VAT rate. A writer that read the file before another program's change and wrote its
// image back after it would drop that change (a base just registered). So every change takes
// the lock of the file and reads the file anew under it, as a base's configur.ini is changed
// (core/ini_base.h).
//
// The lock is held for the time of one change, never while a box waits for the user: a
// program that finds it taken waits a little, then gives up with a message, nothing written.

#include "platform/fichier_ini.h"

#include <QString>
#include <QStringView>
#include <chrono>
#include <functional>
#include <optional>

// The lock file: hidden, empty, beside the file that a write of `chemin_ini` replaces. That is
// the file carvolan.ini leads to when it is a link (several program folders may share one
// file that way), so that every program writing that file takes the same lock.
inline constexpr QStringView fichier_verrou_ini_programme = u".carvolan.ini.verrou";
QString chemin_verrou_ini_programme(const QString &chemin_ini);

// How long a change waits for the lock held by another program before it gives up.
inline constexpr std::chrono::milliseconds pas_attente_ini_programme{20};
inline constexpr int attentes_ini_programme = 500;

// The lock stayed taken by another program all that time.
QString message_ini_programme_occupe(const QString &chemin_ini);
// Something other than a lock file stands in the lock's place (a folder, a link, a FIFO, a
// device), or the lock file cannot be opened.
QString message_verrou_ini_programme(const QString &chemin_verrou, const QString &chemin_ini);

// Runs `action` holding the lock of `chemin_ini`. nullopt when done; otherwise the message to
// show: the lock could not be taken (busy, or not a lock file; `echec` or the message naming
// the file when the lock file cannot be created where the file lies), or what `action` said.
[[nodiscard]] std::optional<QString> sous_verrou_ini_programme(const QString &chemin_ini,
                                                               const std::function<std::optional<QString>()> &action,
                                                               const QString &echec = {});

// Under the lock of `chemin_ini`, reads the file, applies `change` to its image and writes it
// back when it changed (applique_a_l_ini). `change` returns false when a value cannot be
// stored: nothing is written then. nullopt when done; otherwise the message to show:
// the lock could not be taken, or `echec` (when empty, the message naming the file) when a
// value cannot be stored or the file cannot be written.
[[nodiscard]] std::optional<QString> modifie_ini_programme(const QString &chemin_ini,
                                                           const std::function<bool(fichier_ini &)> &change,
                                                           const QString &echec = {});
