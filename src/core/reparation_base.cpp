/*
 * Checks, lists and puts back the paired security copies of a year's section and comment files.
 * The listing gives each copy the extension that the restore later takes to find both halves of
 * the pair. The restore reads the two copies into memory, has their sizes and record counts
 * checked, takes the year's lock and only then replaces the live files. Functions returning an
 * optional message use an empty one for success, so a caller must treat a value as a refusal or
 * failure to show.
 */
#include "reparation_base.h"

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/fichiers_donnees.h"
#include "base/fichiers_sections.h"
#include "core/verrou_base.h"
#include "platform/chemins.h"
#include "platform/fichier_entier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Hands both files to a single replacement call, because replacing them one after the other could
// leave sections and comments that do not match. On failure the message names the file reported by
// the result.
std::optional<QString> remplace_paire(const QString &dossier_annee, const QString &sections,
                                      const QByteArray &octets_sections, const QString &commentaires,
                                      const QByteArray &octets_commentaires)
{
    const operations_fichier::resultat_remplacement r = operations_fichier::remplace_ensemble(
        dossier_annee, {{sections, octets_sections}, {commentaires, octets_commentaires}});
    if (r.issue == operations_fichier::issue_remplacement::fait)
        return std::nullopt;
    return message_echec_ecriture(r.fichier);
}

} // namespace

QString message_copie_illisible(const QString &chemin)
{
    return QStringLiteral("La copie de sécurité %1 est absente ou ne peut pas être lue.")
        .arg(QDir::toNativeSeparators(chemin));
}

QString message_copies_differentes(const QString &sections, qint64 nombre_sections,
                                   const QString &commentaires, qint64 nombre_commentaires)
{
    // Each arg() fills the lowest marker still present, so these calls must stay in the order of
    // %1 to %4.
    return QStringLiteral("Les copies de sécurité %1 (%2 sections) et %3 (%4 commentaires) ne "
                          "correspondent pas : elles ne peuvent pas servir à la réparation.")
        .arg(QDir::toNativeSeparators(sections))
        .arg(nombre_sections)
        .arg(QDir::toNativeSeparators(commentaires))
        .arg(nombre_commentaires);
}

// Works on bytes already in memory, so the removable-disk restore can use it on expanded streams;
// the paths serve only for the messages.
std::optional<QString> defaut_paire_copiee(const QString &chemin_sections, QByteArrayView sections,
                                          const QString &chemin_commentaires, QByteArrayView commentaires)
{
    constexpr qint64 taille_section = sizeof(enreg_section);
    constexpr qint64 taille_commentaire = sizeof(enreg_commentaire);
    // An empty file passes, since 0 leaves no remainder, and two empty files agree with 0 records
    // each. The divisions below are exact only because these two tests come first.
    if (sections.size() % taille_section != 0)
        return message_taille_incorrecte(chemin_sections, sections.size(), taille_section);
    if (commentaires.size() % taille_commentaire != 0)
        return message_taille_incorrecte(chemin_commentaires, commentaires.size(), taille_commentaire);
    const qint64 nombre_sections = sections.size() / taille_section;
    const qint64 nombre_commentaires = commentaires.size() / taille_commentaire;
    if (nombre_sections != nombre_commentaires)
        return message_copies_differentes(chemin_sections, nombre_sections, chemin_commentaires,
                                          nombre_commentaires);
    return std::nullopt;
}

std::vector<copie_securite> liste_copies_securite(const QString &dossier_annee)
{
    QDir dossier(dossier_annee);
    // Name filters match without regard to case.
    QStringList noms = dossier.entryList({prefixe_copie_sections.toString() + QStringLiteral(".ba*")},
                                         QDir::Files | QDir::Hidden | QDir::System,
                                         QDir::Name | QDir::IgnoreCase);
    // A pair whose tempocom is missing was cut short while it was taken.
    noms.removeIf([&dossier](const QString &nom) {
        // The pair is matched by what follows the prefix: "temposec.ba3" loses its 8 first
        // characters, and ".ba3" gives "tempocom.ba3".
        return !QFileInfo::exists(chemins::resout(dossier.path(), prefixe_copie_commentaires.toString()
                                                                      + nom.mid(prefixe_copie_sections.size())));
    });
    // Cut after incomplete pairs are gone, so they use up no place, but before the sort by date:
    // with six whole pairs, the last in name order is dropped even if it is the newest.
    if (noms.size() > nombre_max_copies_listees)
        noms.resize(nombre_max_copies_listees);

    std::vector<copie_securite> copies;
    for (const QString &nom : noms) {
        const QFileInfo info(dossier.filePath(nom));
        // Date and size are those of the sections copy alone.
        copies.push_back({nom, nom.mid(prefixe_copie_sections.size()), info.lastModified(), info.size()});
    }
    // Stable, so copies with equal times keep their name order.
    std::stable_sort(copies.begin(), copies.end(), [](const copie_securite &a, const copie_securite &b) {
        return a.modification > b.modification;
    });
    return copies;
}

QString ligne_copie_securite(const copie_securite &copie, const QLocale &regional)
{
    // Formatted as date-times, so that the time's zone is the one in force on that day.
    return copie.nom + QStringLiteral(" du ") + date_courte_regionale(copie.modification, regional)
           + QStringLiteral(" à ") + heure_longue_regionale(copie.modification, regional)
           + QStringLiteral(" Taille=") + QString::number(copie.taille) + QStringLiteral(" Octets");
}

std::optional<QString> restaure_copie_securite(const QString &dossier_annee, const QString &extension)
{
    const QString copie_sections =
        chemins::resout(dossier_annee, prefixe_copie_sections.toString() + extension);
    const QString copie_commentaires =
        chemins::resout(dossier_annee, prefixe_copie_commentaires.toString() + extension);
    const std::optional<QByteArray> sections = lit_fichier_entier(copie_sections);
    if (!sections)
        return message_copie_illisible(copie_sections);
    const std::optional<QByteArray> commentaires = lit_fichier_entier(copie_commentaires);
    if (!commentaires)
        return message_copie_illisible(copie_commentaires);

    // Checked before the lock is taken, so an unfit pair is refused without touching the live
    // files.
    if (auto defaut = defaut_paire_copiee(copie_sections, *sections, copie_commentaires, *commentaires))
        return defaut;
    // Held until the function returns, which covers the whole replacement below.
    const verrou_lecture_base verrou(dossier_annee);
    if (std::optional<QString> refus = verrou.refus_ecriture())
        return refus;
    return remplace_paire(dossier_annee, chemins::resout(dossier_annee, nom_fichier_sections), *sections,
                          chemins::resout(dossier_annee, nom_fichier_commentaires), *commentaires);
}
