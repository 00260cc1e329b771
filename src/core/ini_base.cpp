#include "core/ini_base.h"

#include "base/fichiers_donnees.h"
#include "core/verrou_base.h"

#include <QFileInfo>

std::optional<QString> modifie_ini_base(const QString &chemin, const std::function<bool(fichier_ini &)> &change,
                                        const QString &echec)
{
    const QString dossier = QFileInfo(chemin).absolutePath();
    verrou_fichier verrou(chemin_verrou_base(dossier));
    if (std::optional<QString> refus = prepare_remplacement(verrou, dossier))
        return refus;
    return applique_a_l_ini(chemin, change, echec);
}

std::optional<QString> applique_a_l_ini(const QString &chemin, const std::function<bool(fichier_ini &)> &change,
                                        const QString &echec)
{
    fichier_ini ini(chemin);
    const std::optional<QByteArray> avant = ini.octets();
    if (!change(ini))
        return echec.isEmpty() ? message_echec_ecriture(chemin) : echec;
    // A change that changes nothing writes nothing: a base on a read-only medium can still be
    // opened when its file already holds what the opening completes.
    if (avant && ini.octets() == avant)
        return std::nullopt;
    if (!ini.enregistre())
        return echec.isEmpty() ? message_echec_ecriture(chemin) : echec;
    return std::nullopt;
}
