#pragma once
// Loading the open base into memory for the maps (core/listes_carte.h): the four map
// layers, the sections and sheets, the dressing layers. The maps then draw from memory only.
//
// Each loader builds new lists and puts them in place only once every file has been read:
// a failure leaves the lists loaded before as they were. Missing data files are created
// empty and load as empty lists. A file that is there but cannot be opened is reported and
// is not damage. A file whose size is not a whole number of records loads its whole records
// with a warning naming it; nothing is written over it. A replacement of sections.dat and
// commenta.dat (and of their traces) cut short is first finished from its marker
// (platform/operations_fichier.h). sections.dat and commenta.dat whose counts of whole
// records differ, or a marker that cannot be finished (an older program's), are damage: the
// caller runs the repair (d_repare), after which the program stops.
// sections.dat must be in the order its readers rely on (roads in increasing order of their
// codes compared as bytes, each sheet's records in one run): a file out of order is refused,
// the message naming the first record out of place.
//
// Not done here: the cursor, the gauge's drawing and the zoom window's list of sheet names
// (d_repare's memorise_dessin_gps_ou_repare, which the windows call, refreshes it).

#include "core/listes_carte.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// Progress of a long load: `fait` records of `total` (the gauge shows fait / total).
using progression_chargement = std::function<void(qint64 fait, qint64 total)>;

struct resultat_chargement
{
    enum class issue {
        charge,          // the new lists are in place
        echec,           // `message` to show; the lists loaded before are unchanged
        base_endommagee, // the repair must be offered; `message` tells what was found
    };
    issue etat = issue::charge;
    QString message;
    QStringList avertissements; // loaded: to show, then go on
};

// Year folder of the open base: chemin_application + annee_courante, ending with "/".
QString dossier_annee_courante();

// ---- builders: explicit inputs, outputs replaced only on success --------------------------

// The four layer files of `dossier_annee`, ends converted to map-relative metres
// (x = X - limite_x, y = limite_y - Y); their index is built in the background from there
// (t_listes_couches_ign::indexe_en_fond). The message on
// failure; on success the warnings (trailing parts of records ignored) are added to
// `avertissements` when given. Likewise for the other loaders below.
[[nodiscard]] std::optional<QString> lit_couches_ign(const QString &dossier_annee,
                                                     std::int32_t limite_x, std::int32_t limite_y,
                                                     t_listes_couches_ign &listes,
                                                     QStringList *avertissements = nullptr);

// sections.dat and commenta.dat of `dossier_annee` (and fichvoie.dat created when missing):
// one section node per record with its surface, one sheet node per road sheet; the index of
// `sections` is built in the background from there (t_liste_sections::indexe_en_fond). `progression` is told (count / 100, count) before the first
// block and (records read, count) after each block of 8400 records.
[[nodiscard]] resultat_chargement lit_sections_feuilles(const QString &dossier_annee,
                                                        std::int32_t limite_x, std::int32_t limite_y,
                                                        t_liste_sections &sections,
                                                        t_liste_feuilles &feuilles,
                                                        const progression_chargement &progression = {});

// Dressing layers premier..dernier (1..4) of `dossier_annee` into their places in `listes`;
// the other layers are not touched. The message on failure.
[[nodiscard]] std::optional<QString> lit_habillages(const QString &dossier_annee, int premier,
                                                    int dernier, t_listes_habillage &listes,
                                                    QStringList *avertissements = nullptr);

// Messages of a sections.dat out of order; `numero` counts records from 1.
QString message_voie_hors_ordre(const QString &chemin, qint64 numero, QByteArrayView voie,
                                QByteArrayView feuille, QByteArrayView voie_precedente);
QString message_feuille_morcelee(const QString &chemin, qint64 numero, QByteArrayView voie,
                                 QByteArrayView feuille);

// ---- the program's loaders, on the open base of u_cotyva ------------------------------------

// Rebuilds u_cotyva::listes_couches_ign (MEMORISE_DESSIN_IGN).
[[nodiscard]] std::optional<QString> memorise_dessin_ign(QStringList *avertissements = nullptr);
// Rebuilds u_cotyva::liste_sections and liste_feuilles (MEMORISE_DESSIN_GPS).
[[nodiscard]] resultat_chargement memorise_dessin_gps(const progression_chargement &progression = {});
// Rebuilds the dressing layers premier..dernier of u_cotyva::listes_habillage
// (MEMORISE_DESSIN_TEXTE).
[[nodiscard]] std::optional<QString> memorise_dessin_texte(int premier, int dernier,
                                                          QStringList *avertissements = nullptr);

// What opening a base reads first, side by side: memorise_dessin_ign() on a thread of its
// own while memorise_dessin_gps(progression) runs on the calling thread (its progress is told
// from there). Both results as those give them; the caller deals with the layers' first, as
// if they had been read first.
struct chargement_ouverture
{
    std::optional<QString> erreur_couches;
    QStringList avertissements_couches;
    resultat_chargement sections;
};
chargement_ouverture memorise_couches_et_sections(const progression_chargement &progression = {});

// Empties the section, sheet, layer and dressing lists: no base is in memory.
void vide_listes_base();
