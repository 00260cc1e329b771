/*
 * Works out a base's folders and reads its map settings from an ini object the caller supplies.
 * liste_annees passes the subfolder names through est_nom_annee, while the two ini readers turn
 * text into checked values before handing them out. No state is kept between calls, so the
 * functions can be used in any order.
 */
#include "dossier_base.h"

#include "base/cles_ini.h"
#include "platform/chemins.h"
#include "platform/fichier_ini.h"
#include "platform/nombres.h"

#include <QDir>
#include <algorithm>
#include <limits>

QString dossier_temporaire_programme(const QString &repertoire_depart)
{
    return repertoire_depart + QStringLiteral("/temp/");
}

bool est_nom_annee(const QString &nom)
{
    // With exactly four ASCII digits the later toInt cannot fail or overflow. "1990" is refused
    // and "1991" accepted.
    if (nom.size() != 4)
        return false;
    for (QChar c : nom)
        if (c < u'0' || c > u'9')
            return false;
    return nom.toInt() > 1990;
}

QStringList liste_annees(const QString &chemin_application)
{
    QStringList annees;
    const QStringList dossiers =
        QDir(chemin_application).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &nom : dossiers)
        if (est_nom_annee(nom))
            annees << nom;
    std::sort(annees.begin(), annees.end()); // four digits each: text order is numeric order
    return annees;
}

QString chemin_annee(const QString &chemin_application, const QString &annee)
{
    return chemins::resout(chemin_application, annee) + QLatin1Char('/');
}

namespace {

// Absent reads as 0; text that is not a whole number in [mini, maxi] is refused.
std::optional<qint64> lit_entier_cadre(const fichier_ini &configur, QStringView titre,
                                       QStringView cle, qint64 mini, qint64 maxi)
{
    const QString texte = configur.lit(titre, cle);
    // This 0 skips the range test, so a range passed here should contain 0, as both ranges used
    // below do.
    if (texte.isEmpty())
        return 0;
    const std::optional<qint64> valeur = nombres::lit_entier(texte);
    if (!valeur || *valeur < mini || *valeur > maxi)
        return std::nullopt;
    return valeur;
}

} // namespace

std::optional<cadre_carte> lit_cadre_carte(const fichier_ini &configur, QStringView titre)
{
    constexpr qint64 min32 = std::numeric_limits<std::int32_t>::min();
    constexpr qint64 max32 = std::numeric_limits<std::int32_t>::max();
    // 65535 / 2 gives 32767, which doubles to 65534 and fits; 32768 would double to 65536 and wrap
    // to 0 in 16 bits.
    constexpr qint64 demi_max = std::numeric_limits<std::uint16_t>::max() / 2;

    const auto limite_x = lit_entier_cadre(configur, titre, cles_ini::cle_limite_x, min32, max32);
    const auto limite_y = lit_entier_cadre(configur, titre, cles_ini::cle_limite_y, min32, max32);
    const auto divide = lit_entier_cadre(configur, titre, cles_ini::cle_divide, min32, max32);
    const auto demi_x = lit_entier_cadre(configur, titre, cles_ini::cle_maxix, 0, demi_max);
    const auto demi_y = lit_entier_cadre(configur, titre, cles_ini::cle_maxiy, 0, demi_max);
    if (!limite_x || !limite_y || !divide || !demi_x || !demi_y)
        return std::nullopt;
    // Absent keys arrive here as 0, so this also refuses missing limits. Negative limits pass, and
    // a half size of 0 or absent gives a frame of size 0.
    if (*limite_x == 0 || *limite_y == 0 || *divide <= 0)
        return std::nullopt;

    cadre_carte cadre;
    cadre.limite_x = std::int32_t(*limite_x);
    cadre.limite_y = std::int32_t(*limite_y);
    cadre.divide = std::int32_t(*divide);
    cadre.maxix = std::uint16_t(*demi_x * 2);
    cadre.maxiy = std::uint16_t(*demi_y * 2);
    return cadre;
}

systeme_coordonnees lit_systeme_coordonnees(const fichier_ini &configur)
{
    const QString valeur = configur.lit(cles_ini::section_geodesie, cles_ini::cle_systeme);
    // Without a comma the whole value is the first field. Spaces are kept, so one before the comma
    // makes the comparison fail.
    const QString premier_champ = valeur.section(QLatin1Char(','), 0, 0);
    return premier_champ == cles_ini::systeme_lambert_72 ? systeme_coordonnees::lambert_72
                                                         : systeme_coordonnees::lambert_2_etendu;
}
