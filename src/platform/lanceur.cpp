#include "lanceur.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace lanceur {
namespace {

// How long the desktop's opener may take to say whether a program took the file, ms.
constexpr int attente_ouvreur = 3000;

// A local file goes to xdg-open, whose exit status tells whether a program took it (Qt starts
// the opener and reports only that it started). Other links, or no xdg-open, go through Qt.
bool ouvre_par_le_bureau(const QUrl &url)
{
    const QString ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!url.isLocalFile() || ouvreur.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *processus = new QProcess;
    processus->setProgram(ouvreur);
    processus->setArguments({url.toLocalFile()});
    processus->setStandardInputFile(QProcess::nullDevice());
    processus->setProcessChannelMode(QProcess::ForwardedChannels);
    processus->start();
    if (!processus->waitForStarted()) {
        delete processus;
        return false;
    }
    if (processus->waitForFinished(attente_ouvreur)) {
        const bool pris = processus->exitStatus() == QProcess::NormalExit && processus->exitCode() == 0;
        delete processus;
        return pris;
    }
    // Without a desktop of its own xdg-open runs the program itself and ends with it: still
    // running, a program has the file. It runs on; its process object goes when it ends.
    QObject::connect(processus, &QProcess::finished, processus, &QObject::deleteLater);
    return true;
}

class executant_bureau : public executant
{
public:
    bool ouvre_url(const QUrl &url) override { return ouvre_par_le_bureau(url); }
    bool demarre(const QString &programme, const QStringList &arguments) override
    {
        return QProcess::startDetached(programme, arguments);
    }
};

executant_bureau bureau;
executant *courant = &bureau;

} // namespace

executant *installe(executant *e)
{
    executant *precedent = courant;
    courant = e ? e : &bureau;
    return precedent == &bureau ? nullptr : precedent;
}

bool ouvre_url(const QUrl &url) { return courant->ouvre_url(url); }

bool demarre_programme(const QString &programme, const QStringList &arguments)
{
    return courant->demarre(programme, arguments);
}

} // namespace lanceur
