#include "core/ini_base.h"

#include "base/fichiers_donnees.h"
#include "core/verrou_base.h"

#include <QFileInfo>

std::optional<QString> modifie_ini_base(const QString &chemin, const std::function<bool(fichier_ini &)> &change,
                                        const QString &echec)
{
    const QString dossier = QFileInfo(chemin).absolutePath();
    const verrou_ecriture_base verrou(dossier);
    if (verrou.prise() != prise_verrou::impossible && verrou.refus())
        return verrou.refus();
    std::optional<QString> ecriture_refusee;
    if (verrou.prise() == prise_verrou::impossible) {
        // Nothing in the lock's place: the folder takes no new file (missing, read-only) and the
        // write would fail as well. Something else there is named.
        const QFileInfo verrou_present(chemin_verrou_base(dossier));
        ecriture_refusee = verrou_present.exists() || verrou_present.isSymLink()
                               ? message_verrou_impossible(dossier)
                               : (echec.isEmpty() ? message_echec_ecriture(chemin) : echec);
    }
    return applique_a_l_ini(chemin, change, echec, fichier_ini::liens::refuses, ecriture_refusee);
}

std::optional<QString> applique_a_l_ini(const QString &chemin, const std::function<bool(fichier_ini &)> &change,
                                        const QString &echec, fichier_ini::liens suivi,
                                        const std::optional<QString> &ecriture_refusee)
{
    const QString refus_ecriture = echec.isEmpty() ? message_echec_ecriture(chemin) : echec;
    fichier_ini ini(chemin, suivi);
    const std::optional<QByteArray> avant = ini.octets();
    if (!change(ini))
        return refus_ecriture;
    // A change that changes nothing writes nothing: a base on a read-only medium, where no lock
    // can be made, can still be opened when its file already holds what the opening completes.
    if (avant && ini.octets() == avant)
        return std::nullopt;
    if (ecriture_refusee)
        return ecriture_refusee;
    if (!ini.enregistre())
        return refus_ecriture;
    return std::nullopt;
}
