#pragma once
// Opening a base in Carvodex: the model side of its open dialog (utility/D_fichie). Unlike
// Carvolan's opening, nothing is loaded: Carvodex only needs the base's folder, its
// configur.ini, its title and its entry year to run its tools on it.

#include <QString>
#include <QStringView>
#include <optional>

namespace ouverture_application {

// What a click on a registered title shows.
struct choix
{
    QString chemin_application; // the registered folder, ending with "/"
    QString image_departement;  // path of departem.bmp, empty when the base has none
};

// The base registered under `titre` (compared exactly, first key wins); none when no key
// holds it.
std::optional<choix> choisit(const QString &carvolan_ini, QStringView titre);

struct application_ouverte
{
    QString chemin_configur;
    QString titre;  // first comma field of [<titre inscrit>] titre, else the registered title
    QString annee;  // first four characters of [<titre inscrit>] annee_saisie
};

// Reads what the open base needs from the configur.ini of `chemin_application` (matched
// without regard to case). A missing file or key reads as empty.
application_ouverte ouvre(const QString &chemin_application, QStringView titre_inscrit);

} // namespace ouverture_application
