#include "core/configuration_couches.h"

#include "platform/fichier_ini.h"

QString section_couches(int mode)
{
    return QStringLiteral("Couches ") + QString::number(mode);
}

std::optional<QString> enregistre_couches(const QString &chemin_configur, int mode,
                                          const drapeaux_couches &cases)
{
    fichier_ini configur(chemin_configur);
    const QString section = section_couches(mode);
    for (const case_couche &c : cases_couches)
        if (!configur.ecrit(section, c.nom, cases[c.drapeau] ? u"1" : u"0"))
            return QStringLiteral("Ecriture impossible dans ") + configur.chemin();
    if (!configur.enregistre())
        return QStringLiteral("Ecriture impossible dans ") + configur.chemin();
    return std::nullopt;
}
