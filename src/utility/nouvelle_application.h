#pragma once
// Creating a base for Carvodex's "Nouveau": the checks of the new-base dialog, then the base
// made on disk and registered in carvolan.ini [INITIALISATION] (core/registre_applications.h).
//
// Everything is checked before the disk is touched. The base is then made in this order:
// its folder, its year folder, its configur.ini, and its registration last, so that
// Carvolan never lists a base that is not complete. When a step fails, what the earlier
// steps made is removed again: a second attempt with the same names is never blocked by a
// half-made base. When the program was stopped before it could clean up, the second attempt
// recognises the base it left (only configur.ini as this creation writes it for the same
// title and its empty year folder, registered under no key) and replaces it.

#include "platform/boites.h"

#include <QString>
#include <optional>

namespace nouvelle_application {

inline const QString message_titre_vide = QStringLiteral("Pas de nom pour l'application: Incorrect !!!");
inline const QString message_titre_blanc =
    QStringLiteral("Le nom de l'application commence par un blanc:incorrect !!!");
inline const QString message_titre_double = QStringLiteral("Pas d'application en double");
inline const QString message_repertoire_vide = QStringLiteral("Pas de nom pour le repertoire: Incorrect !!!");
inline const QString message_repertoire_blanc =
    QStringLiteral("Le nom de repertoire commence par un blanc:incorrect !!!");
inline const QString message_blanc_repertoire = QStringLiteral("Pas de blanc dans le nom du repertoire");
inline const QString message_nom_repertoire_refuse =
    QStringLiteral("Le nom du repertoire doit être un seul nom de dossier : sans « / » ni « \\ », "
                   "sans caractère de contrôle, et ne commençant pas par un point.");
inline const QString message_creation_repertoire = QStringLiteral("Impossible de créer le répertoire");
inline const QString message_creation_annee = QStringLiteral("Impossible de créer le sous-répertoire annee");
inline const QString question_concatenation =
    QStringLiteral("Utiliser cette nouvelle application pour concaténer plusieurs communes déjà saisies?");

// Longest texts the dialog lets the user type.
inline constexpr int longueur_max_titre = 64;
inline constexpr int longueur_max_repertoire = 8;

// What the user asks for in the new-base dialog.
struct demande
{
    QString titre;
    QString dossier_parent; // an existing folder, with or without a final "/"
    QString nom_repertoire; // the base's folder, made inside dossier_parent
};

// Why the base is not made: the box to show (erreur or avertissement) and its text.
struct refus
{
    boites::genre genre = boites::genre::erreur;
    QString message;
};

// Folder of the base asked for, without a final "/" and without a doubled separator when
// the parent is a root.
QString dossier_demande(const demande &d);

// The first reason why `d` cannot be made, in the dialog's order: the title (empty, first
// character blank, not storable as it stands, already registered, compared exactly), the
// folder name (empty, first character blank, a blank anywhere, more than one path component,
// hidden), then the folder (its parent missing, itself already there and not a half-made base
// of the same title, a path carvolan.ini cannot hold), then a register whose 100 keys are all
// taken. Reads only.
std::optional<refus> verifie(const QString &carvolan_ini, const demande &d);

struct application_creee
{
    int cle = 0;               // key of [INITIALISATION] written
    QString chemin_application; // the base folder, ending with "/"
    QString chemin_configur;
    QString titre;
    QString annee;             // four digits
};

struct resultat
{
    std::optional<application_creee> creee; // set on success
    std::optional<refus> refuse;            // set on failure; nothing is left on disk then
};

// Checks `d` (verifie), then makes the base with its year folder `annee` (four digits) and a
// configur.ini holding the new base's defaults, and registers it in `carvolan_ini`.
[[nodiscard]] resultat cree(const QString &carvolan_ini, const demande &d, const QString &annee);

// The user's answer Yes to question_concatenation: [CONCATENATION] Accord = "OUI". The
// message to show when configur.ini could not be written.
[[nodiscard]] std::optional<QString> accepte_concatenation(const QString &chemin_configur);

} // namespace nouvelle_application
