#pragma once
// Extracting one commune of the open base into a new base: its configuration, its sections
// with their comments, its road list, a map frame fitted to its sections, a rectangular
// border layer and the text dressing that lies inside its sections' box.
//
// The open base is only read. The commune's sections are read first, and a commune without
// any is refused before anything is made. The new base is then made in a new folder, every
// file written whole, its configur.ini built in memory and written once; it is registered
// in carvolan.ini last, and a failure on the way removes what was made, so Carvolan never
// lists a half-made base.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_couches.h"
#include "utility/nouvelle_application.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class fichier_ini;

namespace extraction_commune {

inline const QString message_ajout_indisponible = QStringLiteral(
    "Commande indisponible. Demandez à l'auteur de CARVOLAN de traiter votre cas");
inline const QString message_rectangle = QStringLiteral(
    "Les limites de la commune vont se faire par un simple rectangle\n"
    "Vous pouvez réouvrir cette application et y importer les couches de la BD Carto");
inline const QString message_habillages =
    QStringLiteral("Les habillages textes vont ête conservés à l'intérieur de ce rectangle");
QString message_annonce(const QString &nom);
QString message_sans_section(const QString &nom);

// Margin around the sections' box, metres; the border rectangle runs half-way.
inline constexpr std::int32_t marge_boite = 200;
inline constexpr std::int32_t retrait_rectangle = 100;

struct commune
{
    QString nom;
    QString code; // as typed in the table; compared with the sections' codes as Windows-1252
};

// The communes of [COMMUNES] keys "1".."70" that have a value, in key order.
std::vector<commune> communes(const fichier_ini &configur);
// The code of the last commune named `nom`; none when no commune has that name.
std::optional<QString> code_commune(const std::vector<commune> &liste, const QString &nom);

// World metres, north up.
struct boite_sections
{
    std::int32_t xmin = 999'999'999;
    std::int32_t ymax = -999'999'999;
    std::int32_t xmax = -999'999'999;
    std::int32_t ymin = 999'999'999;

    void etend(const enreg_section &section);
    // The same box `marge` metres larger on each side (smaller when negative).
    boite_sections elargie(std::int32_t marge) const;
    bool operator==(const boite_sections &) const = default;
};

// The map frame of a box: the metres per pixel that fit it into the general map, and the
// map's size in pixels (configur.ini holds their halves).
struct cadre_extraction
{
    std::int32_t limite_x = 0, limite_y = 0, divide = 1, maxix = 0, maxiy = 0;
};
cadre_extraction cadre(const boite_sections &boite);

// The border rectangle, `retrait_rectangle` inside `boite` (the widened box): top, right,
// bottom and left sides in this order, attribute -1.
std::vector<enreg_segment_couche> rectangle(const boite_sections &boite);

// The commune's share of the open base's sections.dat and commenta.dat, in file order.
struct sections_commune
{
    std::vector<enreg_section> sections;
    std::vector<enreg_commentaire> commentaires;
    QList<QByteArray> voies;   // each road once, in file order
    boite_sections boite;      // of the sections' end points
};

// Reads the sections of commune `code` from `dossier_annee`. The message when the files
// cannot be read, do not hold as many records, or the commune has no section.
[[nodiscard]] std::optional<QString> lit_sections_commune(const QString &dossier_annee,
                                                          const commune &c,
                                                          sections_commune &lues);

// The base the commune is taken from.
struct source
{
    QString dossier_annee;   // its entry year's folder
    QString chemin_configur;
    QString titre;
};

struct resultat
{
    std::optional<nouvelle_application::application_creee> creee;
    std::optional<nouvelle_application::refus> refuse; // nothing is left on disk then
};

// Makes the new base `demande` (checked as the new-base dialog checks it) for year `annee`
// with commune `c` and its sections `lues`, then registers it in `carvolan_ini`. `informe`
// shows the two notices of the border and the dressing as their steps begin.
[[nodiscard]] resultat extrait(const QString &carvolan_ini, const source &ancienne,
                               const commune &c, const sections_commune &lues,
                               const nouvelle_application::demande &demande,
                               const QString &annee,
                               const std::function<void(const QString &)> &informe);

} // namespace extraction_commune
