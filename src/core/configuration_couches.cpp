/*
 * Turns one set of layer flags into the "1"/"0" keys of a single section, inside the edit callback
 * given to modifie_ini_base.
 */
#include "core/configuration_couches.h"

#include "core/ini_base.h"
#include "platform/fichier_ini.h"

QString section_couches(int mode)
{
    return QStringLiteral("Couches ") + QString::number(mode);
}

std::optional<QString> enregistre_couches(const QString &chemin_configur, int mode,
                                          const drapeaux_couches &cases)
{
    const QString section = section_couches(mode);
    return modifie_ini_base(
        chemin_configur,
        [&](fichier_ini &configur) {
            // c.drapeau indexes cases, not the loop position: "lieux" is row 4 but flag 5.
            for (const case_couche &c : cases_couches)
                if (!configur.ecrit(section, c.nom, cases[c.drapeau] ? u"1" : u"0"))
                    return false;
            return true;
        },
        QStringLiteral("Ecriture impossible dans ") + chemin_configur);
}
