/*
 * Names, reads and writes the GPS trace of one sheet. The path is built from a checked road code
 * and sheet number, then resolved in the year folder; reading and writing take that path and move
 * whole fixed-size records, with no conversion. Failures come back as a message, and nullopt means
 * success.
 */
#include "traces_gps.h"

#include "base/enreg_section.h"
#include "base/fichiers_sections.h"

#include "base/fichiers_donnees.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

std::optional<QString> nom_trace_gps(QByteArrayView voie, QByteArrayView feuille, sorte_trace sorte)
{
    if (!code_voie_valide(voie) || !numero_feuille_valide(feuille))
        return std::nullopt;
    const QString nom = texte_windows::decode(voie) + u'_' + texte_windows::decode(feuille)
                        + (sorte == sorte_trace::trace ? QStringLiteral(".gps") : QStringLiteral(".gpk"));
    // The road-code rule already keeps out '/', '\\' and '.'; a name that still is not one
    // plain name is refused rather than let out of levesGPS.
    if (nom.contains(u'/') || nom.contains(u'\\') || nom.startsWith(u'.'))
        return std::nullopt;
    return nom;
}

std::optional<QString> chemin_trace_gps(const QString &dossier_annee, QByteArrayView voie,
                                        QByteArrayView feuille, sorte_trace sorte)
{
    const std::optional<QString> nom = nom_trace_gps(voie, feuille, sorte);
    if (!nom)
        return std::nullopt;
    return chemins::resout(dossier_annee, nom_dossier_gps + u'/' + *nom);
}

std::optional<QString> lit_trace_gps(const QString &chemin, std::vector<enreg_point_gps> &points,
                                     std::optional<QString> *avertissement)
{
    // Emptied before the first return, so a failure leaves no points or warning from an earlier
    // trace.
    points.clear();
    if (avertissement)
        avertissement->reset();
    if (!QFileInfo::exists(chemin))
        return message_fichier_absent(chemin);
    const std::optional<QByteArray> contenu = lit_fichier_entier(chemin);
    if (!contenu)
        return message_ouverture_impossible(chemin);
    constexpr qsizetype taille = sizeof(enreg_point_gps);
    const qsizetype reste = contenu->size() % taille;
    // A short tail is no failure: the result is still nullopt, and only the warning tells of it.
    if (reste != 0 && avertissement)
        *avertissement = message_point_incomplet(chemin, reste);
    // The division drops the tail: a file of three records and 5 bytes gives 3 points, with reste
    // = 5.
    points.resize(std::size_t(contenu->size() / taille));
    // An empty file is a valid trace of no points; there is then nothing to copy.
    if (!points.empty())
        std::memcpy(points.data(), contenu->constData(), points.size() * sizeof(enreg_point_gps));
    return std::nullopt;
}

QString message_point_incomplet(const QString &chemin, qint64 reste)
{
    return QStringLiteral("Le fichier %1 se termine par %2 octet(s) qui ne forment pas un point "
                          "entier de %3 octets : ils sont ignorés et ne seront pas recopiés.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(reste)
        .arg(sizeof(enreg_point_gps));
}

std::optional<QString> ecrit_trace_gps(const QString &chemin, std::span<const enreg_point_gps> points)
{
    return ecrit_enregistrements(chemin, points);
}
