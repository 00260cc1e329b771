#pragma once
// The import of commune names into the commune-names dressing layer from a MapInfo table
// exported as text: one commune a line, fields separated by tabs, no title line, the name
// in quotes. Without conversion the name is field 2 and the position fields 5 and 6 (whole
// metres, Lambert II étendu); converting from Lambert 93, fields 8, 11 and 12.
//
// Not read: the other fields, and decimals in the positions (a position that is not a whole
// number ends the import at its line).

#include <QByteArray>
#include <QByteArrayView>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

inline const QString message_annonce_import_communes = QStringLiteral(
    "Importe le nom des communes(ignore les doublons), depuis MAPINFO, au format TXT, "
    "séparateur TABULATION, sans ligne de titres");
inline const QString question_import_lambert93 =
    QStringLiteral("Import lambert93, pour transormer en LAMBERT II étendu ?");
inline const QString filtre_import_communes = QStringLiteral("fichiers textes (*.txt)");

struct commune_importee
{
    QByteArray nom; // Windows-1252, quotes removed, at most 27 bytes
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

struct resultat_import_communes
{
    // The communes read before the import ended, in file order.
    std::vector<commune_importee> communes;
    // A line that ended the import (too few fields, a position that is not a whole number,
    // a conversion that failed): the message naming the file and the line.
    std::optional<QString> erreur;
    // The layer was full before the file's end: show message_limite_etiquettes.
    bool limite_atteinte = false;
};

// World position in Lambert II étendu of a Lambert 93 point; nullopt when it cannot be
// converted.
using conversion_lambert = std::function<std::optional<QPointF>(QPointF)>;
// Through the coordinate layer (tavrex), set up at start.
std::optional<QPointF> lambert93_vers_lambert2e(QPointF point);

// Reads `contenu`, the file at `chemin` (named in messages). `places` is how many objects
// the layer can still take. A name already in `noms_existants` or met before in the file is
// skipped, compared byte for byte after the cut.
resultat_import_communes lit_import_communes(QByteArrayView contenu, const QString &chemin,
                                             bool lambert93, const conversion_lambert &conversion,
                                             int places, const std::vector<QByteArray> &noms_existants);

QString message_import_champs_manquants(const QString &chemin, int ligne, int attendus, int trouves);
QString message_import_nombre(const QString &chemin, int ligne, const QString &valeur);
QString message_import_conversion(const QString &chemin, int ligne);
