/*
 * Picks the number of a road's next sheet by scanning the sheet list for the highest two-digit
 * number, and words the refusal when the numbers run out.
 */
#include "numero_feuille.h"

#include "base/limites_feuille.h"

#include <algorithm>

namespace {

// Characters 13-14 of an entry, counted from 1.
constexpr qsizetype position_numero = 12;

} // namespace

std::optional<QByteArray> prochain_numero_feuille(const QStringList &entrees)
{
    int plus_grand = 0;
    if (!entrees.isEmpty() && !entrees.front().isEmpty()) {
        for (const QString &entree : entrees) {
            // Shorter entries are skipped before characters 13-14 are indexed.
            if (entree.size() < position_numero + 2)
                continue;
            const QChar dizaine = entree[position_numero];
            const QChar unite = entree[position_numero + 1];
            if (dizaine < u'0' || dizaine > u'9' || unite < u'0' || unite > u'9')
                continue;
            plus_grand = std::max(plus_grand, 10 * (dizaine.unicode() - u'0') + (unite.unicode() - u'0'));
        }
    }
    // Gaps are not filled: entries 01 and 03 give 04, and a deleted 02 stays unused.
    const int suivant = plus_grand + 1;
    if (suivant > feuilles_max_voie)
        return std::nullopt;
    // Padded to the two characters the list uses: 7 becomes "07".
    return QByteArray::number(suivant).rightJustified(2, '0');
}

QString message_numero_feuille_epuise(const QString &voie)
{
    return QStringLiteral("Voie %1 : le numéro de feuille 99 est atteint, "
                          "aucune nouvelle feuille ne peut être créée.")
        .arg(voie);
}
