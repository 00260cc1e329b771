/*
 * Reads road sections and their comments from two parallel files, either as a scan in blocks or as
 * one sheet. A comment is matched to its section by record number alone, so the scan moves both
 * files forward by the same count and the sheet reader seeks the comments to the sheet's first
 * record. parcourt_sections drives lecteur_sections: open, optional check of the count, then
 * blocks until none is left or the callback stops. Errors travel back as message texts, and a null
 * result means no error, not that records were found.
 */
#include "fichiers_sections.h"

#include "base/fichiers_donnees.h"
#include "platform/texte_windows.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

QString message_fichier_absent(const QString &chemin)
{
    return QStringLiteral("Le fichier %1 est introuvable.").arg(QDir::toNativeSeparators(chemin));
}

QString message_enregistrement_endommage(const QString &chemin, qint64 numero)
{
    return QStringLiteral("Le fichier %1 est endommagé : l'enregistrement %2 contient un nombre illisible.")
        .arg(QDir::toNativeSeparators(chemin))
        .arg(numero);
}

QString message_tailles_differentes(const QString &sections, const QString &commentaires)
{
    return QStringLiteral("Les fichiers %1 et %2 n'ont pas le même nombre d'enregistrements.")
        .arg(QDir::toNativeSeparators(sections), QDir::toNativeSeparators(commentaires));
}

QString message_feuille_trop_longue(QByteArrayView voie, QByteArrayView feuille, qsizetype capacite)
{
    return QStringLiteral("La feuille %1 de la voie %2 a plus de %3 sections : "
                          "elle ne peut pas être chargée.")
        .arg(texte_windows::decode(feuille), texte_windows::decode(voie))
        .arg(capacite);
}

namespace {

// A missing file stays closed and reads as empty. A trailing part of a record is not read
// (the base loader warns about it when the base opens).
template <typename T>
std::optional<QString> ouvre_existant(fichier_type<T> &fichier, const QString &dossier, const QString &nom)
{
    const QString chemin = chemins::resout(dossier, nom);
    if (!QFileInfo::exists(chemin))
        return std::nullopt;
    if (!fichier.ouvre(chemin, mode_fichier::lecture))
        return message_ouverture_impossible(chemin);
    return std::nullopt;
}

} // namespace

// ---- block scans --------------------------------------------------------------------------

std::optional<QString> lecteur_sections::ouvre(const QString &dossier_annee, bool avec_commentaires)
{
    // Needed when the reader is used again: ouvre_existant does not touch the file object when the
    // new folder lacks the file, so the previous folder's file would stay open and be read.
    ferme();
    if (auto erreur = ouvre_existant(sections_, dossier_annee, nom_fichier_sections))
        return erreur;
    avec_commentaires_ = avec_commentaires;
    if (!avec_commentaires)
        return std::nullopt;
    if (auto erreur = ouvre_existant(commentaires_, dossier_annee, nom_fichier_commentaires)) {
        // A failed open leaves neither file open, so the sections cannot be scanned without the
        // comments that were asked for.
        ferme();
        return erreur;
    }
    // A missing file counts as 0 records: two missing files agree, while 120 sections without a
    // comment file are refused here, before any block is read.
    if (commentaires_.nombre() != sections_.nombre()) {
        const QString message = message_tailles_differentes(
            chemins::resout(dossier_annee, nom_fichier_sections),
            chemins::resout(dossier_annee, nom_fichier_commentaires));
        ferme();
        return message;
    }
    return std::nullopt;
}

void lecteur_sections::ferme()
{
    sections_.ferme();
    commentaires_.ferme();
    avec_commentaires_ = false;
}

std::optional<QString> lecteur_sections::lit_bloc(std::span<enreg_section> sections,
                                                  std::span<enreg_commentaire> commentaires,
                                                  qsizetype &lus)
{
    lus = 0;
    // The smaller buffer sets the block size: with room for 500 sections and 200 comments, at most
    // 200 of each are read, which keeps first(n) below within bounds.
    if (avec_commentaires_ && commentaires.size() < sections.size())
        sections = sections.first(commentaires.size());
    if (!sections_.ouvert())
        return std::nullopt; // sections.dat missing: no record
    // Taken before the read moves the position; it numbers a damaged record in the message. With
    // premier = 1000, the row at i = 4 is reported as record 1005.
    const qint64 premier = sections_.position();
    const qint64 n = sections_.lit_bloc(sections);
    if (n < 0)
        return message_erreur_lecture(sections_.chemin());
    // Reading exactly n comments keeps the two files in step for the next block. The counts
    // matched on opening, so a shorter read is an error and not the end of the file.
    if (avec_commentaires_ && commentaires_.lit_bloc(commentaires.first(std::size_t(n))) != n)
        return message_erreur_lecture(commentaires_.chemin());
    for (qint64 i = 0; i < n; ++i)
        if (!section_valide(sections[std::size_t(i)]))
            return message_enregistrement_endommage(sections_.chemin(), premier + i + 1);
    // Set only once the whole block has passed, so a caller that gets a message also gets a count
    // of 0.
    lus = qsizetype(n);
    return std::nullopt;
}

std::optional<QString> parcourt_sections(const QString &dossier_annee, bool avec_commentaires,
                                         const traitement_bloc &traite,
                                         const std::function<std::optional<QString>(qint64 nombre)> &verifie_nombre)
{
    lecteur_sections lecteur;
    if (auto erreur = lecteur.ouvre(dossier_annee, avec_commentaires))
        return erreur;
    if (verifie_nombre)
        if (auto erreur = verifie_nombre(lecteur.nombre()))
            return erreur;
    // The buffers are reused for each block, so the spans given to `traite` hold their contents
    // only during that call; a callback must copy what it wants to keep.
    std::vector<enreg_section> sections(capacite_feuille);
    std::vector<enreg_commentaire> commentaires(avec_commentaires ? capacite_feuille : 0);
    for (;;) {
        const qint64 premier = lecteur.position();
        qsizetype lus = 0;
        if (auto erreur = lecteur.lit_bloc(sections, commentaires, lus))
            return erreur;
        if (lus == 0)
            return std::nullopt;
        const auto bloc = std::span<const enreg_section>(sections).first(std::size_t(lus));
        const auto bloc_commentaires = avec_commentaires
            ? std::span<const enreg_commentaire>(commentaires).first(std::size_t(lus))
            : std::span<const enreg_commentaire>();
        // Stopping gives the same result as reaching the end; a caller that must tell them apart
        // has to note it in its callback.
        if (!traite(premier, bloc, bloc_commentaires))
            return std::nullopt;
    }
}

// ---- one sheet ----------------------------------------------------------------------------

std::optional<QString> lit_feuille(fichier_type<enreg_section> &sections,
                                   fichier_type<enreg_commentaire> &commentaires, qint64 depart,
                                   QByteArrayView voie, QByteArrayView feuille,
                                   std::span<enreg_section> rangs,
                                   std::span<enreg_commentaire> rangs_commentaires, qsizetype &nombre)
{
    nombre = 0;
    const qint64 total = sections.nombre();
    // Also covers a closed or empty sections file, whose total is 0.
    if (depart >= total)
        return std::nullopt;
    if (!sections.positionne(depart))
        return message_erreur_lecture(sections.chemin());

    // Both codes are compared, since the same sheet number may occur on several roads.
    const auto de_la_feuille = [&](const enreg_section &s) {
        return compare_codes(s.voie.octets(), voie) == 0 && compare_codes(s.feuille.octets(), feuille) == 0;
    };

    // The sheet's first record.
    enreg_section lue{};
    qint64 premier = depart;
    for (;; ++premier) {
        if (premier >= total)
            return std::nullopt;
        if (!sections.lit_suivant(lue))
            return message_erreur_lecture(sections.chemin());
        if (de_la_feuille(lue))
            break;
        // Only the road code can end the search early: within a road the rows follow PK, not sheet
        // number, so another sheet number says nothing about what comes later.
        if (compare_codes(lue.voie.octets(), voie) > 0)
            return std::nullopt;
    }

    // Its rows, the file's last record included.
    const std::size_t capacite = std::min(rangs.size(), rangs_commentaires.size());
    // At the top of the loop `lue` is record premier + n, not yet stored. With premier = 40 and n
    // = 2, a damaged row is reported as record 43.
    std::size_t n = 0;
    for (;;) {
        if (!section_valide(lue))
            return message_enregistrement_endommage(sections.chemin(), premier + qint64(n) + 1);
        // Tested before storing but after the record is known to belong to the sheet, so a sheet
        // of exactly `capacite` rows is accepted and one more row is refused.
        if (n == capacite)
            return message_feuille_trop_longue(voie, feuille, qsizetype(capacite));
        rangs[n++] = lue;
        // Stops before reading past the end: with premier = 7, three rows stored and total = 10,
        // record 9 was the last.
        if (premier + qint64(n) >= total)
            break;
        if (!sections.lit_suivant(lue))
            return message_erreur_lecture(sections.chemin());
        if (!de_la_feuille(lue))
            break;
    }

    // Only this sheet's comments need to exist, not equal counts for the whole files: rows 7 to 9
    // require at least 10 comment records.
    if (premier + qint64(n) > commentaires.nombre()) { // also when it is not open
        const QString chemin_commentaires = commentaires.ouvert()
            ? commentaires.chemin()
            : chemins::resout(QFileInfo(sections.chemin()).path(), nom_fichier_commentaires);
        return message_tailles_differentes(sections.chemin(), chemin_commentaires);
    }
    if (!commentaires.positionne(premier)
        || commentaires.lit_bloc(rangs_commentaires.first(n)) != qint64(n))
        return message_erreur_lecture(commentaires.chemin());
    // Every earlier return leaves the 0 set at the start, so a nonzero count means that rows and
    // comments were both read in full.
    nombre = qsizetype(n);
    return std::nullopt;
}
