#pragma once
// The per-user folders that outside programs write to on their own (the home folder, the XDG
// configuration, cache, data, state and runtime folders), all under one folder of a test, so
// that a window manager, a browser or GTK's settings store leave nothing in the user's home,
// and Qt makes no /tmp/runtime-<user> of its own.

#include <QDir>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

// The environment variables to set, each with its folder under `racine`, the folders made.
inline std::vector<std::pair<const char *, QString>> dossiers_utilisateur(const QString &racine)
{
    const QDir d(racine);
    const QString maison = d.filePath(QStringLiteral("maison"));
    const QString execution = d.filePath(QStringLiteral("execution"));
    std::vector<std::pair<const char *, QString>> variables{
        {"HOME", maison},
        {"XDG_CONFIG_HOME", maison + QStringLiteral("/.config")},
        {"XDG_CACHE_HOME", maison + QStringLiteral("/.cache")},
        {"XDG_DATA_HOME", maison + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", maison + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", execution},
    };
    for (const auto &variable : variables)
        QDir().mkpath(variable.second);
    // Qt and dconf refuse a runtime folder that others may read.
    QFile::setPermissions(execution, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return variables;
}
