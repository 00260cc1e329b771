#pragma once
// The unit-price tables of the manual estimation: for each network, four tables (shoulders,
// ditches, structure works, surface works) whose rows give a technique, a dosage and a unit
// price to the sections in one pair of states; their storage in the base's configur.ini;
// the six tasks an estimation prices and the per-task sums of an all-tasks estimation.
//
// The O/N flags are not stored: every load puts them back to "O".

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

// Francs per euro, the fixed rate of every amount stored before the euro: unit prices,
// budgets and works labels.
inline constexpr double francs_par_euro = 6.55957;

// The tasks, as the estimation dialog numbers them.
namespace taches {
inline constexpr std::int32_t deras_gauche = 1;
inline constexpr std::int32_t deras_droite = 2;
inline constexpr std::int32_t fosse_gauche = 3;
inline constexpr std::int32_t fosse_droite = 4;
inline constexpr std::int32_t structure = 5;
inline constexpr std::int32_t surface = 6;
inline constexpr std::int32_t toutes = 7;
inline constexpr int nombre = 6;
} // namespace taches

// Caption of task t (1..6) at [t - 1].
inline constexpr std::array<QStringView, taches::nombre> libelles_taches{
    u"Déras. Gauche", u"Déras. droite", u"Fossé Gauche", u"Fossé Droite", u"Trx. Structure",
    u"Trx .Surface"};

// The four tables, numbered from 1 as configur.ini's sections are ordered.
namespace groupes_prix {
inline constexpr int accotements = 1; // rows 1..3 by shoulder state
inline constexpr int fosses = 2;      // rows 1..3 by drainage state
inline constexpr int structure = 3;   // rows 1..12 by (structure, surface) state
inline constexpr int surface = 4;     // rows 1..12 by (surface, structure) state
inline constexpr int nombre = 4;
} // namespace groupes_prix

inline constexpr int nombre_lignes_prix = 12;
// Every text of a row holds at most this many characters.
inline constexpr int longueur_texte_prix = 11;

// Number of rows of group g: 3 for shoulders and ditches, 12 for structure and surface.
constexpr int lignes_groupe(int groupe)
{
    return groupe <= groupes_prix::fosses ? 3 : nombre_lignes_prix;
}

// Table group priced by task t (1..6).
constexpr int groupe_tache(std::int32_t tache)
{
    return tache <= taches::deras_droite ? groupes_prix::accotements
           : tache <= taches::fosse_droite ? groupes_prix::fosses
           : tache == taches::structure    ? groupes_prix::structure
                                           : groupes_prix::surface;
}

// One row as the grids show it. The flag takes part only when it is exactly "O"; the
// dosage is used by the structure and surface tables only.
struct ligne_prix
{
    QString drapeau;
    QString technique;
    QString dosage;
    QString prix;

    bool operator==(const ligne_prix &) const = default;
};

// The text as a row keeps it: its first longueur_texte_prix characters.
QString texte_prix_coupe(QStringView texte);

struct t_tables_prix_estimation
{
    // groupes[g - 1][r - 1] is row r of group g; rows beyond lignes_groupe(g) are unused.
    std::array<std::array<ligne_prix, nombre_lignes_prix>, groupes_prix::nombre> groupes;

    ligne_prix &ligne(int groupe, int r) { return groupes[std::size_t(groupe - 1)][std::size_t(r - 1)]; }
    const ligne_prix &ligne(int groupe, int r) const
    {
        return groupes[std::size_t(groupe - 1)][std::size_t(r - 1)];
    }

    bool operator==(const t_tables_prix_estimation &) const = default;
};

// Per task 1..6 at [t - 1]: length (km), surface (thousands of m²) and cost (price times
// kilometres for shoulders and ditches, price times thousands of m², times the dosage when
// there is one, for the pavement tasks). Filled by an all-tasks estimation.
using t_totaux_taches = std::array<std::array<double, 3>, taches::nombre>;
namespace totaux_tache {
inline constexpr std::size_t longueur = 0;
inline constexpr std::size_t surface = 1;
inline constexpr std::size_t cout = 2;
} // namespace totaux_tache

// A price or dosage as a number: decimal text with "." whose blanks are all ignored, so that
// the thousands separator of the prices converted from francs ("10 000.00") reads back.
// std::nullopt for empty text and for any other text that is not a number.
std::optional<double> lit_nombre_prix(QStringView texte);

// Francs converted to euros as the tables show them: 2 decimals, "." and " " between
// thousands (65.5957 -> "10.00", 65595.7 -> "10 000.00").
QString texte_prix_euros(double francs);

// Section of configur.ini holding group g (1..4) of network `reseau`: the bare name for
// network 0, the name followed by the network number otherwise ("TABLE FOSSES3").
QString section_table_prix(int groupe, std::int32_t reseau);

// What fait_tables does.
namespace mode_tables {
inline constexpr int chargement_creation = 0; // a missing row becomes empty, "0.00"
inline constexpr int chargement_reseau = 1;   // a missing row keeps what it held
inline constexpr int sauvegarde = 2;
} // namespace mode_tables

QString message_texte_table_non_enregistrable(int groupe, int ligne);

// The fields of a row the user types.
enum class champ_prix { technique, dosage, prix };
inline const QString message_technique_virgule =
    QStringLiteral("Une technique ne peut contenir ni virgule ni retour à la ligne.");
inline const QString message_technique_caractere =
    QStringLiteral("La technique contient un caractère qui ne peut pas être enregistré.");
inline const QString message_dosage_non_numerique =
    QStringLiteral("Le dosage doit être un nombre écrit avec un point décimal (exemple : 0.08), ou rester vide.");
inline const QString message_prix_saisi_non_numerique =
    QStringLiteral("Le prix unitaire doit être un nombre écrit avec un point décimal (exemple : 12.50).");
// Why a text typed into a field is refused, nullopt when it is taken: a comma or a line break
// in a technique would shift the stored row's fields (and a wrong price would be read back),
// and prices and dosages are checked as they are typed rather than when an estimation runs.
std::optional<QString> refus_saisie_prix(champ_prix champ, QStringView texte);
QString message_virgule_table(int groupe, int ligne);

// Loads (modes 0 and 1) or saves (mode 2) the four tables of network `reseau` from or into
// the configur.ini at `chemin`.
// Loading: every flag becomes "O"; a stored row gives technique, (dosage,) price; prices of a
// section without "Euros" are francs and are converted, a stored price that is not a number
// leaving the row's price as it was. A missing or unreadable file reads as no rows. Never
// fails.
// Saving: each row as technique,(dosage,)price and "Euros"="Oui" in each section, written in
// one go: on failure the file is unchanged and the message names it (or the row whose text
// cannot be stored in the file's character set, or holds a comma). A refused row is left for
// the user to correct in the grid, not changed behind their back.
[[nodiscard]] std::optional<QString> fait_tables(const QString &chemin, std::int32_t reseau, int mode,
                                                 t_tables_prix_estimation &tables);
