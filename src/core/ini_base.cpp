#include "core/ini_base.h"

#include "base/fichiers_donnees.h"
#include "core/verrou_base.h"

#include <QFileInfo>

std::optional<QString> modifie_ini_base(const QString &chemin, const std::function<bool(fichier_ini &)> &change,
                                        const QString &echec)
{
    const QString dossier = QFileInfo(chemin).absolutePath();
    verrou_fichier verrou(chemin_verrou_base(dossier));
    const prise_verrou prise = prend_verrou_base(verrou, dossier);
    if (prise != prise_verrou::impossible)
        if (std::optional<QString> refus = refus_apres_prise(prise, dossier))
            return refus;
    fichier_ini ini(chemin);
    const std::optional<QByteArray> avant = ini.octets();
    if (!change(ini))
        return echec.isEmpty() ? message_echec_ecriture(chemin) : echec;
    // A change that changes nothing writes nothing: a base on a read-only medium, where no lock
    // can be made, can still be opened when its file already holds what the opening completes.
    if (avant && ini.octets() == avant)
        return std::nullopt;
    if (prise == prise_verrou::impossible)
        return message_verrou_impossible(dossier);
    if (!ini.enregistre())
        return echec.isEmpty() ? message_echec_ecriture(chemin) : echec;
    return std::nullopt;
}
