#include "numero_feuille.h"

#include "sheets/limites_feuille.h"

#include <algorithm>

namespace {

int chiffre(const QString &entree, qsizetype position)
{
    if (position >= entree.size())
        return 0;
    const int valeur = entree.at(position).digitValue();
    return valeur < 0 ? 0 : valeur;
}

} // namespace

QByteArray prochain_numero_feuille(const QStringList &entrees)
{
    int plus_grand = 0;
    if (!entrees.isEmpty() && !entrees.constFirst().isEmpty())
        for (const QString &entree : entrees)
            plus_grand = std::max(plus_grand, 10 * chiffre(entree, 12) + chiffre(entree, 13));
    const int suivant = plus_grand + 1;
    if (suivant > feuilles_max_voie)
        return {};
    return QByteArray::number(suivant).rightJustified(2, '0');
}

QString message_feuilles_voie_epuisees()
{
    return QStringLiteral("Cette voie a déjà une feuille 99 : une nouvelle feuille ne peut pas "
                          "être numérotée.");
}
