/*
 * Turns the bytes of a tab-separated text into a list of communes, in one pass over its lines.
 * Each line goes through the same order of checks: enough fields, whole-number position, optional
 * conversion, duplicate name, room left in the layer. The first failed check on fields, position
 * or conversion ends the pass with a message, while the communes already read stay in the result.
 * The conversion is handed in as a function, and lambert93_vers_lambert2e has the signature it
 * needs.
 */
#include "import_communes.h"

#include "base/fichiers_couches.h"
#include "platform/nombres.h"
#include "platform/tavrex.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QList>
#include <algorithm>
#include <cmath>

namespace {

// The numbers count from 1, as in the messages and the format description, so 1 is subtracted
// wherever they index the split line.
struct champs_import
{
    int nom;
    int x;
    int y;
};
// Field numbers from 1.
constexpr champs_import champs_lambert2e{2, 5, 6};
constexpr champs_import champs_lambert93{8, 11, 12};

bool tient_en_32_bits(qint64 valeur)
{
    return valeur >= INT32_MIN && valeur <= INT32_MAX;
}

} // namespace

QString message_import_champs_manquants(const QString &chemin, int ligne, int attendus, int trouves)
{
    return QStringLiteral("Fichier %1, ligne %2 : %3 champs séparés par des tabulations attendus, "
                          "%4 trouvés. Import arrêté à cette ligne.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(ligne)
        .arg(attendus)
        .arg(trouves);
}

QString message_import_nombre(const QString &chemin, int ligne, const QString &valeur)
{
    return QStringLiteral("Fichier %1, ligne %2 : \"%3\" n'est pas un nombre entier. "
                          "Import arrêté à cette ligne.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(ligne)
        .arg(valeur);
}

QString message_import_conversion(const QString &chemin, int ligne)
{
    return QStringLiteral("Fichier %1, ligne %2 : position Lambert 93 non convertible. "
                          "Import arrêté à cette ligne.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(ligne);
}

std::optional<QPointF> lambert93_vers_lambert2e(QPointF point)
{
    tavrex::point resultat;
    // Both sides are in metres with east before north, so x and y keep their places; a refused
    // conversion becomes nullopt, not a zero point.
    if (!tavrex::Conversion({point.x(), point.y()}, QStringLiteral("LT93"), tavrex::unite_metres,
                            tavrex::ordre_est_nord, resultat, QStringLiteral("LT2E"),
                            tavrex::unite_metres, tavrex::ordre_est_nord, 0))
        return std::nullopt;
    return QPointF(resultat.x, resultat.y);
}

resultat_import_communes lit_import_communes(QByteArrayView contenu, const QString &chemin,
                                             bool lambert93, const conversion_lambert &conversion,
                                             int places, const std::vector<QByteArray> &noms_existants)
{
    resultat_import_communes resultat;
    const champs_import champs = lambert93 ? champs_lambert93 : champs_lambert2e;
    // A working copy that grows with each accepted name, so one search covers both the layer's
    // names and those met earlier in the file.
    std::vector<QByteArray> noms = noms_existants;
    const QList<QByteArray> lignes = contenu.toByteArray().split('\n');
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        QByteArray ligne = lignes[n];
        // Files with CR LF line ends leave a CR after the split, which would otherwise stick to
        // the last field.
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        // The end of the last line, and blank lines, hold no commune.
        if (ligne.trimmed().isEmpty())
            continue;
        // Blank lines are counted too, so the number in a message matches the line seen in a text
        // editor.
        const int numero = int(n + 1);
        const QList<QByteArray> c = ligne.split('\t');
        // The highest field number used is the least number of fields: 6 without conversion, 12
        // from Lambert 93. Extra fields are ignored.
        const int besoin = std::max({champs.nom, champs.x, champs.y});
        if (c.size() < besoin) {
            resultat.erreur = message_import_champs_manquants(chemin, numero, besoin, int(c.size()));
            return resultat;
        }
        std::int32_t position[2];
        const int numeros[2] = {champs.x, champs.y};
        for (int i = 0; i < 2; ++i) {
            const QString texte = texte_windows::decode(c[numeros[i] - 1]);
            const std::optional<qint64> valeur = nombres::lit_entier(texte);
            if (!valeur || !tient_en_32_bits(*valeur)) {
                resultat.erreur = message_import_nombre(chemin, numero, texte);
                return resultat;
            }
            position[i] = std::int32_t(*valeur);
        }
        if (lambert93) {
            // An empty conversion function is treated like a failed conversion, so the import
            // stops instead of calling it.
            const std::optional<QPointF> converti =
                conversion ? conversion(QPointF(position[0], position[1])) : std::nullopt;
            // A point far outside the projection's domain gives a position the layer's 32-bit
            // fields cannot hold (or none at all): it was not converted into the layer's grid.
            const qint64 x = converti ? nombres::arrondi(converti->x()) : 0;
            const qint64 y = converti ? nombres::arrondi(converti->y()) : 0;
            if (!converti || !std::isfinite(converti->x()) || !std::isfinite(converti->y())
                || !tient_en_32_bits(x) || !tient_en_32_bits(y)) {
                resultat.erreur = message_import_conversion(chemin, numero);
                return resultat;
            }
            position[0] = std::int32_t(x);
            position[1] = std::int32_t(y);
        }
        // The name without its quotes.
        QByteArray nom = c[champs.nom - 1].mid(1);
        // The first and last bytes are dropped without checking that they are quotes: "LYON" in
        // quotes gives LYON. A field of fewer than two bytes gives an empty name, which is then
        // handled like other names.
        nom.chop(1);
        // The cut comes before the search, so two names that share their first 27 bytes count as
        // duplicates.
        nom.truncate(27);
        if (std::find(noms.begin(), noms.end(), nom) != noms.end())
            continue;
        // Room is tested after duplicates: with the layer full, repeated names are still skipped
        // quietly and only a new name raises the limit flag.
        if (int(resultat.communes.size()) >= places) {
            resultat.limite_atteinte = true;
            return resultat;
        }
        noms.push_back(nom);
        resultat.communes.push_back({nom, position[0], position[1]});
    }
    return resultat;
}
