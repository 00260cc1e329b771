/*
 * Moves one record, a section and its comment, between two files that share the same numbering and
 * a section_consultee in memory. The read takes its number from the section file's position; the
 * write opens the year's files itself and goes back to that saved number. Both return nullopt on
 * success and a message for the user otherwise.
 */
#include "sheets/consultation_section.h"

#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"

namespace {

template <typename T>
std::optional<QString> ecrit_en_place(fichier_type<T> &fichier, qint64 numero, const T &enreg)
{
    // The flush is tried only after a successful write, and a failure of either gives the same
    // message.
    if (!fichier.ecrit(numero, enreg) || !fichier.vide_tampon())
        return message_echec_ecriture(fichier.chemin());
    return std::nullopt;
}

} // namespace

std::optional<QString> lit_section_consultee(fichier_type<enreg_section> &sections,
                                             fichier_type<enreg_commentaire> &commentaires,
                                             section_consultee &lue)
{
    // Taken before the read moves the file on: at position 7, record 7 is read from both files.
    const qint64 numero = sections.position();
    enreg_section section{};
    if (!sections.lit(numero, section))
        return message_erreur_lecture(sections.chemin());
    enreg_commentaire commentaire{};
    if (!commentaires.lit(numero, commentaire))
        return message_erreur_lecture(commentaires.chemin());
    // Assigned only once both reads have succeeded, so a failure leaves the caller's previous
    // value intact.
    lue = {numero, section, commentaire};
    return std::nullopt;
}

std::optional<QString> reecrit_section_consultee(const QString &dossier_annee, const section_consultee &consultee)
{
    fichier_type<enreg_section> sections;
    fichier_type<enreg_commentaire> commentaires;
    if (!sections.ouvre(dossier_annee, nom_fichier_sections, mode_fichier::lecture_ecriture))
        return message_ouverture_impossible(sections.chemin());
    if (!commentaires.ouvre(dossier_annee, nom_fichier_commentaires, mode_fichier::lecture_ecriture))
        return message_ouverture_impossible(commentaires.chemin());
    // Only an existing record is replaced: writing at the end would add one to one file.
    if (consultee.numero < 0 || consultee.numero >= sections.nombre())
        return message_erreur_lecture(sections.chemin());
    if (consultee.numero >= commentaires.nombre())
        return message_erreur_lecture(commentaires.chemin());
    // The section goes first: if it fails, the comment file is not touched.
    if (std::optional<QString> echec = ecrit_en_place(sections, consultee.numero, consultee.section))
        return echec;
    return ecrit_en_place(commentaires, consultee.numero, consultee.commentaire);
}
