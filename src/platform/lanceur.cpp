#include "lanceur.h"

#include <QDesktopServices>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace lanceur {
namespace {

class executant_bureau : public executant
{
public:
    bool ouvre_url(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool demarre(const QString &programme, const QStringList &arguments) override
    {
        return QProcess::startDetached(programme, arguments);
    }
    bool ouvre_fichier(const QUrl &url, const std::function<void()> &echec_tardif) override
    {
        // Without a desktop environment Qt hands the file to xdg-open and forgets it; run
        // here, its end tells whether an application took the file.
        const QString xdg_open = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdg_open.isEmpty() || !echec_tardif)
            return ouvre_url(url);
        auto *processus = new QProcess(QCoreApplication::instance());
        processus->setProgram(xdg_open);
        processus->setArguments({url.toLocalFile()});
        processus->setStandardOutputFile(QProcess::nullDevice());
        processus->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(processus, &QProcess::finished, processus,
                         [processus, echec_tardif](int code, QProcess::ExitStatus etat) {
                             // xdg-open's own failures: file missing, no tool, no application.
                             if (etat == QProcess::NormalExit && code >= 2 && code <= 4)
                                 echec_tardif();
                             processus->deleteLater();
                         });
        processus->start();
        if (processus->waitForStarted(2000))
            return true;
        delete processus;
        return ouvre_url(url);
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

bool ouvre_fichier(const QString &chemin, const std::function<void()> &echec_tardif)
{
    return courant->ouvre_fichier(QUrl::fromLocalFile(chemin), echec_tardif);
}

bool demarre_programme(const QString &programme, const QStringList &arguments)
{
    return courant->demarre(programme, arguments);
}

} // namespace lanceur
