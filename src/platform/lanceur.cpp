#include "lanceur.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace lanceur {
namespace {

// xdg-open's statuses that say no program took the file: the file is missing, no tool was
// found, the tool failed. 0 says a program has it; 1 (a syntax fault) is not ours to get, and
// comes as well from a viewer that xdg-open ran itself and that ended badly after use.
bool refus_de_l_ouvreur(int code) { return code == 2 || code == 3 || code == 4; }

// A local file goes to xdg-open, whose exit status tells whether a program took it (Qt starts
// the opener and reports only that it started). Other links, or no xdg-open, go through Qt.
bool ouvre_par_le_bureau(const QUrl &url, const refus &si_refus)
{
    const QString ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!url.isLocalFile() || ouvreur.isEmpty())
        return QDesktopServices::openUrl(url);
    // Without a desktop of its own xdg-open runs the program itself and ends with it, so the
    // process may outlive the window that asked, and even the program: it has no parent, and
    // goes when it ends. Still running, a program has the file.
    auto *processus = new QProcess;
    processus->setProgram(ouvreur);
    processus->setArguments({url.toLocalFile()});
    processus->setStandardInputFile(QProcess::nullDevice());
    processus->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(processus, &QProcess::finished, processus,
                     [processus, si_refus](int code, QProcess::ExitStatus statut) {
                         if (statut == QProcess::NormalExit && refus_de_l_ouvreur(code) && si_refus)
                             si_refus();
                         processus->deleteLater();
                     });
    processus->start();
    // Only the start is waited for, which takes no longer than a fork.
    if (!processus->waitForStarted()) {
        delete processus;
        return false;
    }
    return true;
}

class executant_bureau : public executant
{
public:
    bool ouvre_url(const QUrl &url, refus si_refus) override { return ouvre_par_le_bureau(url, si_refus); }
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

bool ouvre_url(const QUrl &url, refus si_refus) { return courant->ouvre_url(url, std::move(si_refus)); }

bool demarre_programme(const QString &programme, const QStringList &arguments)
{
    return courant->demarre(programme, arguments);
}

} // namespace lanceur
