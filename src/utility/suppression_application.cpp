/*
 * Finds the registrations that point at a folder and removes one of them from the register. Stored
 * paths may be spelled differently for the same folder, so both sides are normalised before they
 * are compared. A registration found this way is then passed to the deletion, which looks it up
 * again in the register it is modifying.
 */
#include "suppression_application.h"

#include "base/cles_ini.h"
#include "core/ini_programme.h"
#include "platform/fichier_ini.h"

#include <QDir>
#include <QFileInfo>

namespace suppression_application {

QString question(const QString &titre)
{
    return QStringLiteral("Supprimer application : ") + titre.left(34);
}

QString dossier_normalise(const QString &dossier)
{
    if (dossier.isEmpty())
        return {};
    const QFileInfo info(dossier);
    const QString canonique = info.canonicalFilePath();
    // The canonical path is empty when the folder does not exist. The textual cleanup then still
    // gives something to compare: "/a/../b/" becomes "/b".
    QString chemin = canonique.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonique;
    // The length test keeps the root "/" from being cut down to an empty path.
    while (chemin.size() > 1 && chemin.endsWith(u'/'))
        chemin.chop(1);
    return chemin;
}

std::vector<application_inscrite> inscriptions_du_dossier(const QString &carvolan_ini,
                                                          const QString &chemin_application)
{
    std::vector<application_inscrite> trouvees;
    const QString cherche = dossier_normalise(chemin_application);
    // Without this, an empty search would match every registration whose folder is empty.
    if (cherche.isEmpty())
        return trouvees;
    for (application_inscrite &a : applications_inscrites(carvolan_ini))
        if (dossier_normalise(a.dossier) == cherche)
            trouvees.push_back(std::move(a));
    return trouvees;
}

std::optional<QString> supprime(const QString &carvolan_ini, const application_inscrite &inscription)
{
    return modifie_ini_programme(carvolan_ini, [&inscription](fichier_ini &ini) {
        for (const application_inscrite &a : applications_inscrites(ini))
            if (a == inscription)
                ini.efface_cle(cles_ini::section_initialisation, QString::number(a.cle));
        // True even when nothing matched: a registration already gone is not a failure.
        return true;
    });
}

} // namespace suppression_application
