#include "ouverture_application.h"

#include "base/cles_ini.h"
#include "core/ouverture_base.h"
#include "core/registre_applications.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"

#include <QFileInfo>

namespace ouverture_application {

std::optional<choix> choisit(const QString &carvolan_ini, QStringView titre)
{
    const std::optional<QString> dossier = dossier_application(carvolan_ini, titre);
    if (!dossier)
        return std::nullopt;
    choix c;
    c.chemin_application = dossier->endsWith(u'/') ? *dossier : *dossier + u'/';
    const QString image = chemins::resout(c.chemin_application, fichier_image_departement.toString());
    if (QFileInfo(image).isFile())
        c.image_departement = image;
    return c;
}

application_ouverte ouvre(const QString &chemin_application, QStringView titre_inscrit)
{
    application_ouverte a;
    a.chemin_configur = chemins::resout(chemin_application, cles_ini::fichier_base.toString());
    const fichier_ini configur(a.chemin_configur);
    // Whole: the title names the base's own section, where the frame is written later.
    a.titre = configur.lit(titre_inscrit, cles_ini::cle_titre, {}, fichier_ini::valeur_entiere)
                  .section(u',', 0, 0);
    // A configur.ini without its title key still names its section after the registered one.
    if (a.titre.isEmpty())
        a.titre = titre_inscrit.toString();
    a.annee = configur.lit(titre_inscrit, cles_ini::cle_annee_saisie).left(4);
    return a;
}

} // namespace ouverture_application
