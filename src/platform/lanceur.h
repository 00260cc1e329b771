#pragma once
// Hands files, links and outside programs to the desktop. One seam, so that tests record
// what would have been opened instead of opening it.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace lanceur {

class executant
{
public:
    virtual ~executant() = default;
    // Opens a file or a link (mailto:, file:) with the desktop's default application; false
    // when the desktop says no application took a file.
    virtual bool ouvre_url(const QUrl &url) = 0;
    // Starts a program with its arguments, never through a shell command line.
    virtual bool demarre(const QString &programme, const QStringList &arguments) = 0;
};

// Installs the executant used from now on and returns the one it replaces; nullptr puts
// the desktop's one back.
executant *installe(executant *e);

[[nodiscard]] bool ouvre_url(const QUrl &url);
[[nodiscard]] bool demarre_programme(const QString &programme, const QStringList &arguments);

} // namespace lanceur
