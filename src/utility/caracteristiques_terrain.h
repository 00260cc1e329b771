#pragma once
// Carvodex's configuration of the entry tablet: which rows a base uses, what the free rows
// are called, what the renamable buttons say, the simple shoulder option and the dependency
// block, kept in configur.ini [CARACTERISTIQUES], [BOUTONS], [LIGNE LIBRE] and
// [LIGNE LIBRE DEPENDANCES] as Carvolan's loader reads them (core/configuration_base.h).
//
// The rows and buttons are those of the tablet's own layout table (sheets/
// disposition_tablette.h): the window (utility/F_caract) is a replica of the tablet built
// from it. Unlike the tablet, the replica shows a row that the base does not use with its
// caption and its configuration button, only its value buttons hidden, and shows the empty
// buttons of a used row so that they can be named.
//
// Every change is written at once, each in one write of configur.ini; a text with a comma is
// refused, since the stored value is a comma list.

#include "base/disposition_tablette.h"
#include "core/configuration_base.h"

#include <QString>
#include <array>
#include <optional>

class fichier_ini;

namespace caracteristiques_terrain {

inline const QString titre_fenetre =
    QStringLiteral("Configuration table de saisies caractéristiques terrain");
inline const QString message_bouton_fixe = QStringLiteral(
    "\nAfin de preserver le profil en 3D, les boutons\n"
    "pour les dépendances et la largeur de chaussée\n"
    " ne sont pas reconfigurables\n");
inline const QString question_modele = QStringLiteral("Recopier cette configuration terrain ? ");
inline const QString message_virgule =
    QStringLiteral("Virgule interdite dans un libellé ou une info bulle!!!");
inline const QString message_modele_lui_meme = QStringLiteral(
    "Le modèle choisi est la configuration de l'application ouverte : choisissez celle d'une "
    "autre application.");

// The texts as refusals name them.
inline constexpr QStringView champ_libelle_court = u"Libelle court";
inline constexpr QStringView champ_libelle_long = u"Libellé long";
inline constexpr QStringView champ_info_bulle = u"Info bulle";
inline constexpr QStringView champ_libelle_ligne = u"Libellé ligne";
// A hint that does not fit beside the labels: at most `maximum` characters.
QString message_info_bulle_longue(int maximum);

inline constexpr int longueur_libelle_ligne = 25;
inline constexpr int longueur_libelle_court = 8;
inline constexpr int longueur_libelle_long = 18;

// Whether a row has a configuration button at its right end, and which answer its options
// dialog preselects when the base says nothing of the row.
struct parametrage_ligne
{
    bool bouton = false;
    bool non_par_defaut = false;
};
parametrage_ligne parametrage(int rang);

// What the replica shows.
struct etat_caracteristiques
{
    // Rows: `visible` tells whether the row's value buttons are shown (the row is used),
    // `libelle` is its caption. Buttons: caption, hint, place and width; `visible` only
    // hides the first shoulder-state buttons of the simple option.
    configuration_tablette tablette = configuration_tablette_initiale();
    bool ignorer_dependances = false;
    // The value labels of the base's characteristics, as Carvolan loads them before the
    // buttons' own: the default long labels.
    libelles_caracteristiques_base libelles_longs;
};

// The replica for the base whose configur.ini is `configur` and entry year `annee_saisie`:
// the design captions and hints, then the rows of [CARACTERISTIQUES] (with the free rows'
// captions), then the buttons of [BOUTONS]. Keys that name no row or button are ignored.
etat_caracteristiques charge(const fichier_ini &configur, const QString &annee_saisie);

// "Oui" or "Non" of a row's options dialog: [CARACTERISTIQUES] <row> when present (used
// when its first character is '0'), else the row's default.
bool utilise_preselectionne(const fichier_ini &configur, int rang);

// The long label the button dialog offers: [BOUTONS] <button>'s second field when the key is
// there, else the characteristic's value label.
QString libelle_long(const fichier_ini &configur, const etat_caracteristiques &etat, int bouton);

// The answer of a row's options dialog: [CARACTERISTIQUES] <row> = "0" (used) or "1"; for a
// used free row its caption (cut to 25) too. Then `etat` shows it. The message, nothing
// written, when the caption has a comma, a character without a Windows-1252 byte or a line
// break, or when configur.ini cannot be written.
[[nodiscard]] std::optional<QString> ecrit_ligne(const QString &chemin_configur,
                                                 etat_caracteristiques &etat, int rang,
                                                 bool utilise, const QString &libelle);

// What the button dialog's OK refuses before it closes, naming the text: message_virgule
// when a text has a comma; a character without a Windows-1252 byte or a line break; a hint
// longer than the stored value leaves it once the short and long labels are in (the value is
// read back in 128 characters). Nothing when the texts can be written.
[[nodiscard]] std::optional<QString> verifie_bouton(const QString &court, const QString &long_,
                                                    const QString &bulle);

// The answer of the button dialog: [BOUTONS] <button> = short (cut to 8), long (cut to 18)
// and hint; the button shows the short label and the hint. Refused as verifie_bouton says.
[[nodiscard]] std::optional<QString> ecrit_bouton(const QString &chemin_configur,
                                                  etat_caracteristiques &etat, int bouton,
                                                  const QString &court, const QString &long_,
                                                  const QString &bulle);

// The shoulder option: the three states "Dérasé", "Surélevé", "Trottoir" on each side, or
// with `simple` ("En herbe ou trottoir") no first button, "Herbe" and "Trottoir".
[[nodiscard]] std::optional<QString> ecrit_etat_accotement(const QString &chemin_configur,
                                                           etat_caracteristiques &etat, bool simple);
// Whether the simple option is the base's: [BOUTONS] l08c1 present with an empty first field.
bool accotement_simple(const fichier_ini &configur);

// [CARACTERISTIQUES] Dependances = "1" (the dependency block ignored) or "0".
[[nodiscard]] std::optional<QString> ecrit_dependances(const QString &chemin_configur,
                                                       etat_caracteristiques &etat, bool ignorer);

// Replaces the tablet configuration of `chemin_cible` by the model's (`chemin_modele`, another
// base's configur.ini): the four sections are removed, then every key of the model's
// [CARACTERISTIQUES] and [BOUTONS] is copied, with the free rows' captions the model
// names, all in one write. Refused when the model is the target itself.
[[nodiscard]] std::optional<QString> copie_modele(const QString &chemin_modele,
                                                  const QString &chemin_cible);

} // namespace caracteristiques_terrain
