#include "lanceur.h"

#include <QDesktopServices>
#include <QProcess>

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

bool ouvre_fichier(const QString &chemin) { return courant->ouvre_url(QUrl::fromLocalFile(chemin)); }

bool demarre_programme(const QString &programme, const QStringList &arguments)
{
    return courant->demarre(programme, arguments);
}

} // namespace lanceur
