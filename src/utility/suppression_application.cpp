#include "suppression_application.h"

#include "base/cles_ini.h"
#include "base/fichiers_donnees.h"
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
    QString chemin = canonique.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonique;
    while (chemin.size() > 1 && chemin.endsWith(u'/'))
        chemin.chop(1);
    return chemin;
}

std::vector<application_inscrite> inscriptions_du_dossier(const QString &carvolan_ini,
                                                          const QString &chemin_application)
{
    std::vector<application_inscrite> trouvees;
    const QString cherche = dossier_normalise(chemin_application);
    if (cherche.isEmpty())
        return trouvees;
    for (application_inscrite &a : applications_inscrites(carvolan_ini))
        if (dossier_normalise(a.dossier) == cherche)
            trouvees.push_back(std::move(a));
    return trouvees;
}

std::optional<QString> supprime(const QString &carvolan_ini, int cle)
{
    if (!profil_ini::efface_cle(carvolan_ini, cles_ini::section_initialisation, QString::number(cle)))
        return message_echec_ecriture(carvolan_ini);
    return std::nullopt;
}

} // namespace suppression_application
