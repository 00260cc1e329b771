#pragma once
// Hands files, links and outside programs to the desktop. One seam, so that tests record
// what would have been opened instead of opening it.
//
// Nothing here waits on the desktop: its opener may take seconds to say that nothing could
// open a file, or run the program itself for as long as the user keeps it open. What is known
// at once (nothing could be started) is returned; the opener's later "no" comes through
// `si_refus`, called once whenever the opener says it, never when a program took the file.
// The callback may come after the window that asked has closed: it must hold no pointer to it.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace lanceur {

using refus = std::function<void()>;

class executant
{
public:
    virtual ~executant() = default;
    // Opens a file or a link (mailto:, file:) with the desktop's default application; false
    // when the desktop could not be asked. `si_refus` (may be empty): the desktop's later
    // answer that no application took the file.
    virtual bool ouvre_url(const QUrl &url, refus si_refus) = 0;
    // Starts a program with its arguments, never through a shell command line; false when it
    // could not be started.
    virtual bool demarre(const QString &programme, const QStringList &arguments) = 0;
};

// Installs the executant used from now on and returns the one it replaces; nullptr puts
// the desktop's one back.
executant *installe(executant *e);

[[nodiscard]] bool ouvre_url(const QUrl &url, refus si_refus = {});
[[nodiscard]] bool demarre_programme(const QString &programme, const QStringList &arguments);

} // namespace lanceur
