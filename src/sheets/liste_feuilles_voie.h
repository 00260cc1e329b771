#pragma once
// The sheets dialog's model: the sheet list of a road, the next free sheet number, the check
// that a planned sheet crosses no other sheet of its road, the planned start and end of a
// new or moved sheet, the cut point's check, the reading of the chosen sheet into the open
// sheet's tables, and the rule for a road code typed in. Everything works on the dialog's
// state (dialogue_feuilles_etat or a copy) and on the shared section files
// (u_cotyva::fichier_sections and fichier_commentaires), which the caller holds open; a
// closed sections.dat reads as a base without sections. Messages are returned, never shown.

#include "base/caractere_interdit.h"
#include "sheets/etat_dialogue_feuilles.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The four layouts of the dialog, one per sheet operation that runs it.
enum class disposition_feuilles { nouvelle, ouverture, renommage, coupure };

// The layout of the operation named `mode` (mode_feuille); nullopt for an operation that
// does not run the dialog.
std::optional<disposition_feuilles> disposition_de(const QString &mode);

// Captions; the rename caption names the sheet being moved.
inline const QString titre_nouvelle_feuille = QStringLiteral("Nouvelle feuille");
inline const QString titre_ouvrir_feuille = QStringLiteral("Ouvrir feuille");
inline const QString titre_couper_feuille = QStringLiteral("Couper feuille en deux feuilles");
QString titre_dialogue_feuilles(disposition_feuilles disposition, const QString &voie,
                                const QString &commune, const QString &reseau);

// Messages.
inline const QString message_repertoire_vide_feuilles = QStringLiteral("Répertoire vide");
inline const QString message_coupure_hors_limites = QStringLiteral("Point de coupure hors limites");
inline const QString message_voie_sans_code = QStringLiteral("Nom de voie: indiquez le code de la voie");
// "IMPOSSIBLE - Croisement PROJET avec l'EXISTANT", the project's entry and the entry it
// crosses, each after "VOIE: " and the road.
QString message_croisement(const QString &voie, const QString &projet, const QString &existant);
// A PK field whose text is not a number of metres; `libelle` is the field's caption
// without its colon ("PK début").
QString message_pk_illisible(const QString &libelle);

// Labels of the PK fields, as the messages name them.
inline const QString libelle_pk_debut = QStringLiteral("PK début");
inline const QString libelle_pk_fin = QStringLiteral("PK fin maxi");
inline const QString libelle_pk_coupure = QStringLiteral("PK coupure");

// "Feuille N°: " + number + " - Km: " + start + " à " + end, both in km with 3 decimals
// right-aligned in 7 characters ("  1.250"); a PK of 1000 km or more takes the room it
// needs. The number is at characters 13-14.
QString entree_feuille(QByteArrayView numero, double debut_km, double fin_km);
// The sheet number of an entry: its characters 13-14.
QString numero_entree(const QString &entree);
// A PK (km) in the PK fields: metres without decimals, right-aligned in 5 characters.
QString texte_pk_metres(double km);

// The sheet list emptied; an entry added beside its numbers.
void vide_liste_feuilles(etat_dialogue_feuilles &etat);
void ajoute_entree_feuille(etat_dialogue_feuilles &etat, QByteArrayView numero, double debut_km,
                           double fin_km);

// ---- the road's sheets --------------------------------------------------------------------

// Lists the sheets of the road whose first record is where sections.dat stands (just after
// it, as the road look-up leaves the file): position_voie := that record's number,
// nombre_sections_voie := the road's records, one entry per sheet in file order,
// premiere_section := the road's first record, derniere_section := its last. Reads nothing
// from a record of another road (a road that is not in the file). The message when a read
// fails or a record is damaged.
[[nodiscard]] std::optional<QString> lit_le_fichier(etat_dialogue_feuilles &etat, QByteArrayView voie);

// The sheet list of the road etat.voie, looked up in sections.dat: emptied, then filled
// when the road has records (`trouvee`). Nothing is read from an empty file.
[[nodiscard]] std::optional<QString> liste_feuilles_voie(etat_dialogue_feuilles &etat, bool &trouvee);

// The next free number of the road etat.voie into numero_feuille, from its sheets on file
// (listed into the sheet list when there are some). The message when the road already has
// a sheet "99" (numero_feuille is then emptied) or the file cannot be read. The cut counts
// from the dialog's current list instead, with prochain_numero_feuille().
[[nodiscard]] std::optional<QString> fiction_feuille(etat_dialogue_feuilles &etat);

// The planned sheet [premiere_section.pk_debut, derniere_section.pk_fin] against every
// entry of the list but the selected one (the project): one warning per entry it crosses,
// none when it fits. PKs are compared in whole metres, from the numbers kept beside the
// entries.
QStringList verifie_pk(const etat_dialogue_feuilles &etat);

// ---- the chosen sheet ---------------------------------------------------------------------

// Reads the sheet of the selected entry of road etat.voie from record position_voie on into
// the open sheet's tables (allocated when they are not): numero_feuille, longueur_feuille,
// premiere_section, derniere_section, section_courante and nombre_sections, the commune and
// network of its first row, its start and end in the PK fields. `trouvee` false, nothing
// changed but the number, when the sheet is not on file. The message when it cannot be read.
[[nodiscard]] std::optional<QString> lit_feuille_choisie(etat_dialogue_feuilles &etat, bool &trouvee);

// ---- planning a sheet ---------------------------------------------------------------------

// "Automatique": the next free number, and the PK fields proposing a sheet that starts where
// the road's last sheet ends ("000" for a road without sheets) and ends 500 km further.
// The message of fiction_feuille(), the fields then unchanged.
[[nodiscard]] std::optional<QString> pk_automatiques(etat_dialogue_feuilles &etat);

struct resultat_simulation
{
    bool ok_actif = false;
    QString projet;       // the planned sheet's entry, empty when none could be planned
    QStringList erreurs;  // shown as errors (unreadable fields)
    QStringList alertes;  // shown as warnings (no free number, crossings), in order
};

// "Simulation" of a new sheet (or of a moved one, `renommage`): the next free number; the
// start field read (negative: 0) and rewritten; in a move, the end field := start + the
// sheet's length; an end more than 500 km after the start, or not after it, becomes start +
// 500 km, and an end exactly 500 km after the start is cut to its whole kilometre. The
// project goes into premiere_section.pk_debut and derniere_section.pk_fin. A move that keeps
// its road and start is accepted at once; otherwise the project's entry is added to the list
// and the simulation succeeds when it crosses no other sheet. The list's first entry is
// selected at the end.
resultat_simulation simulation_creation(etat_dialogue_feuilles &etat, bool renommage);

// The cut point's check against the open sheet: nullopt when it lies strictly between the
// start of row 1 and the end of the last row (in whole metres), else the message.
[[nodiscard]] std::optional<QString> verifie_coupure(const etat_dialogue_feuilles &etat);

// ---- road codes ---------------------------------------------------------------------------

// One message per character the road code may not hold (octet_voie_permis(), or no
// Windows-1252 byte at all), in order; a single message for an empty code. Empty: accepted.
QStringList erreurs_code_voie(const QString &voie);
// One message per character of a new sheet's name that has no Windows-1252 byte: the name
// is row 1's comment, and such a character would cost the whole name. Empty: accepted.
QStringList erreurs_nom_feuille(const QString &nom);
// A road code typed in, in capitals where the capital has a Windows-1252 byte.
QString majuscules_voie(const QString &voie);
