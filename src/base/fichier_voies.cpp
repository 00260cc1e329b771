/*
 * Keeps the list of road codes in step with the section records: the codes are gathered from the
 * sections, written one a line, and read back later. An empty optional means success, a text is
 * the error message, and the functions that fill codes clear it first.
 */
#include "fichier_voies.h"

#include "base/enreg_section.h"
#include "base/fichiers_sections.h"

#include "base/fichiers_donnees.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"

#include <QFileInfo>

std::optional<QString> lit_fichier_voies(const QString &chemin, QList<QByteArray> &codes)
{
    codes.clear();
    if (!QFileInfo::exists(chemin))
        return std::nullopt;
    const std::optional<QByteArray> contenu = lit_fichier_entier(chemin);
    if (!contenu)
        return message_ouverture_impossible(chemin);
    for (QByteArray ligne : contenu->split('\n')) {
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        // Also drops the empty piece that split gives after the last line end.
        if (!ligne.isEmpty())
            codes.append(ligne.left(longueur_max_voie));
    }
    return std::nullopt;
}

std::optional<QString> ecrit_fichier_voies(const QString &chemin, const QList<QByteArray> &codes)
{
    QByteArray contenu;
    for (const QByteArray &code : codes)
        contenu += code + "\r\n";
    if (!ecrit_fichier_entier(chemin, contenu))
        return message_echec_ecriture(chemin);
    return std::nullopt;
}

std::optional<QString> voies_des_sections(const QString &dossier_annee, QList<QByteArray> &codes)
{
    codes.clear();
    return parcourt_sections(dossier_annee, false,
                             [&codes](qint64, std::span<const enreg_section> bloc,
                                      std::span<const enreg_commentaire>) {
                                 // The last code kept is the previous record's, so a road that
                                 // runs on from one block into the next is listed once. Unsorted
                                 // records AB, AB, AC, AB would give AB, AC, AB.
                                 for (const enreg_section &s : bloc)
                                     if (codes.isEmpty() || s.voie.octets() != codes.constLast())
                                         codes.append(s.voie.octets().toByteArray());
                                 return true;
                             });
}

std::optional<QString> reecrit_fichier_voies(const QString &dossier_annee)
{
    QList<QByteArray> codes;
    if (auto erreur = voies_des_sections(dossier_annee, codes))
        return erreur;
    return ecrit_fichier_voies(chemins::resout(dossier_annee, nom_fichier_voies), codes);
}
