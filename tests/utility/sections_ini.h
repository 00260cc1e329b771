#pragma once
// configur.ini files of the Carvodex tests: written from text, and one section read back as
// "key=value" pairs in file order joined by ";".

#include "support/dossier_temporaire.h"

#include "platform/fichier_ini.h"
#include "platform/texte_windows.h"

inline QString ecrit_configur(const dossier_temporaire &dossier, const QString &nom, const QString &texte)
{
    return dossier.ecrit(nom, texte_windows::encode(texte).value());
}

inline QString contenu(const QString &chemin, QStringView section)
{
    const fichier_ini ini(chemin);
    QStringList cles;
    for (const QString &cle : ini.cles(section))
        cles << cle + u'=' + ini.lit(section, cle);
    return cles.join(u';');
}
