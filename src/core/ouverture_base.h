#pragma once
// Opening a base, the model side of the open dialog (D_fichie): what choosing a registered
// base shows (its folder, its years, its département picture), the creation of the current
// year's folder, and the steps of the opening that read or write files. The dialog runs them
// in order, shows their messages and sets the windows.

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

inline const QString texte_ouverture_impossible = QStringLiteral("Ouverture impossible");
inline const QString question_creation_annee =
    QStringLiteral("Pas de repertoire pour cette année\nVoulez vous le créer ?");
// "Création sous_répertoire: " + year + " impossible dans : " + base folder.
QString message_creation_annee_impossible(const QString &annee, const QString &chemin_application);

// The title strip without a base, and with one.
inline const QString titre_sans_application = QStringLiteral("Gestion Application: ");
QString texte_titre_application(const QString &titre, const QString &annee);

// The département picture of a base, at the root of its folder.
inline constexpr QStringView fichier_image_departement = u"departem.bmp";
// Room for the picture in the open dialog, pixels.
inline constexpr QSize cadre_image_departement{237, 173};

// What the open dialog shows for a registered base.
struct choix_base
{
    QString dossier;           // the base folder, ending with "/" (becomes chemin_application)
    QStringList annees;        // year folders, increasing; the last is selected
    QString image_departement; // path of departem.bmp, empty when the base has none
};

// The base registered as `titre` in `carvolan_ini`; none when no key holds that title.
std::optional<choix_base> lit_choix_base(const QString &carvolan_ini, QStringView titre);

// The year whose folder creation is offered: today's year (4 digits) when the base has year
// folders and none for it; none otherwise.
std::optional<QString> annee_a_creer(const QStringList &annees, QDate aujourd_hui);

// Size of a picture shown in the département frame: both sides divided by the larger of
// width / 237 and height / 173, truncated (a small picture grows). An empty size stays empty.
QSize taille_image_departement(QSize image);

// Creates the year folder `annee` in `chemin_application` as a copy of the plain files of
// its highest year folder (sub-folders such as levesGPS/ and mapinfo/ are not copied), then
// sets [<titre>] annee_saisie of its configur.ini to `annee`. The copy is built in a hidden
// temporary folder, checked file by file, and only then renamed to the year; configur.ini
// changes last. On failure the base is left as it was and the message is returned.
[[nodiscard]] std::optional<QString> cree_annee(const QString &chemin_application, QStringView titre,
                                                const QString &annee);

// ---- steps of the opening, on the open base of u_cotyva (chemin_application, annee_courante)

// configur.ini of the open base, matched without regard to case.
QString chemin_configur_courant();
// Finishes what a save of a dressing layer with its font keys left under the marker of the
// base's folder (configur.ini's), before configur.ini is read; the message when that marker
// was set aside.
std::optional<QString> acheve_remplacement_racine();

struct configuration_ouverte
{
    QString titre;              // to show: the first comma field of [<titre>] titre, else the registered title
    QStringList avertissements; // to show in order, then go on
    std::optional<QString> erreur_ecriture; // configur.ini could not be completed; go on
    bool cadre_absent = false;  // no usable map frame: the opening is refused
};

// Reads the whole configuration of the base registered as `titre_inscrit` and makes it the
// program's (the map frame only when there is one).
[[nodiscard]] configuration_ouverte charge_configuration_ouverture(QStringView titre_inscrit);

// Creates the levesGPS folder of the open year (an existing one is no error). The message
// when it cannot be created.
[[nodiscard]] std::optional<QString> cree_dossier_leves_gps();

// The symbols layer always uses the program's symbol font: writes [habillage symboles]
// fonte = "Symboles Carvolan,0,0,0,0,0,0" into `chemin_configur`. The message on failure.
[[nodiscard]] std::optional<QString> ecrit_fonte_symboles(const QString &chemin_configur);

// Field entry is possible only in the base's entry year.
bool saisie_possible(const QString &annee_courante, const QString &annee_saisie);
