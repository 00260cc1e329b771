#pragma once
// The bases known to Carvolan: carvolan.ini [INITIALISATION], keys "1".."100", each the
// base's title, a comma and its folder ending with "/". Carvodex writes the same section, and
// both programs may run at once: every change is made under the file's lock, on the file read
// anew (core/ini_programme.h).
//
// A title is also the name of the base's own section in its configur.ini, and the first
// comma of a key's value ends it: a title that carvolan.ini or configur.ini cannot hold as
// it stands is refused before anything is written.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

class fichier_ini;

inline const QString message_application_deja_memorisee =
    QStringLiteral("L'application est déjà mémorisée");
inline const QString message_application_ajoutee = QStringLiteral("L'application a été ajoutée");
QString message_registre_plein(const QString &carvolan_ini);

struct application_inscrite
{
    int cle = 0;     // 1..100
    QString titre;   // up to the first comma
    QString dossier; // the rest of the value, as written (ends with "/")
    bool operator==(const application_inscrite &) const = default;
};

// The registered bases in key order; keys without a value are skipped. A missing file
// gives none.
std::vector<application_inscrite> applications_inscrites(const QString &carvolan_ini);
std::vector<application_inscrite> applications_inscrites(const fichier_ini &carvolan_ini);
QStringList titres_applications(const std::vector<application_inscrite> &applications);

// Folder of the first base registered under `titre` (compared exactly); none when no key
// holds that title.
std::optional<QString> dossier_application(const QString &carvolan_ini, QStringView titre);

// The lowest key of 1..100 without a value; 0 when all are used.
int premiere_cle_libre(const QString &carvolan_ini);

// Why `titre` cannot be registered, or nothing when it can: empty or blank, blanks at
// either end (the settings reader drops them), a comma, a square bracket, a line break or
// another control character, a character outside Windows-1252.
std::optional<QString> refus_titre(QStringView titre);

// The title that a base's configur.ini gives itself: the rest of its first line beginning
// with "titre=" (case ignored), blanks trimmed. None when the file cannot be read or holds
// no such line.
std::optional<QString> lit_titre_configur(const QString &chemin_configur);

// Folder of a found configur.ini, ending with "/".
QString dossier_de_configur(const QString &chemin_configur);

enum class issue_ajout {
    ajoutee,          // written under `cle`
    deja_memorisee,   // a key already holds this title: nothing written
    refusee,          // the title or the folder cannot be stored; `message` says why
    registre_plein,   // the 100 keys are used: nothing written
    ecriture_impossible, // carvolan.ini could not be written, or its lock taken: it is unchanged
};

struct resultat_ajout
{
    issue_ajout issue = issue_ajout::ajoutee;
    int cle = 0;
    QString message; // the text to show, whatever the issue
};

// Registers the base of `dossier` (ending with "/") under `titre` at the first free key.
[[nodiscard]] resultat_ajout ajoute_application(const QString &carvolan_ini, const QString &titre,
                                                const QString &dossier);
