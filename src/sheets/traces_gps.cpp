/*
 * Names, reads and writes the GPS track files of a road and sheet. nom_trace_gps checks both codes
 * and builds the file name, chemin_trace_gps places that name under the year's folder, and
 * lit_trace_gps and ecrit_trace_gps work on a path of that kind. An empty optional means refusal
 * from the first two but success from lit_trace_gps, where a value is the error message.
 */
#include "traces_gps.h"

#include "sheets/enreg_section.h"
#include "sheets/fichiers_sections.h"

#include "core/fichiers_donnees.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"
#include "platform/texte_windows.h"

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

std::optional<QString> lit_trace_gps(const QString &chemin, std::vector<enreg_point_gps> &points)
{
    // Emptied first and filled only after the last check, so an error message always comes with an
    // empty vector.
    points.clear();
    if (!QFileInfo::exists(chemin))
        return message_fichier_absent(chemin);
    const std::optional<QByteArray> contenu = lit_fichier_entier(chemin);
    if (!contenu)
        return message_ouverture_impossible(chemin);
    constexpr qsizetype taille = sizeof(enreg_point_gps);
    // A remainder means the size is not a whole number of records; an empty file passes and gives
    // an empty track.
    if (contenu->size() % taille != 0)
        return message_taille_incorrecte(chemin, contenu->size(), taille);
    std::vector<enreg_point_gps> lus(std::size_t(contenu->size() / taille));
    if (!lus.empty())
        std::memcpy(lus.data(), contenu->constData(), std::size_t(contenu->size()));
    // One bad record refuses the whole file. The message counts records from 1, so index 0 is
    // reported as 1.
    for (std::size_t i = 0; i < lus.size(); ++i)
        if (!point_gps_valide(lus[i]))
            return message_enregistrement_endommage(chemin, qint64(i) + 1);
    points = std::move(lus);
    return std::nullopt;
}

std::optional<QString> ecrit_trace_gps(const QString &chemin, std::span<const enreg_point_gps> points)
{
    return ecrit_enregistrements(chemin, points);
}
