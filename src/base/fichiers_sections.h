#pragma once
// Reading sections.dat and commenta.dat of a year folder: whole-file scans in blocks, and
// one road sheet.
//
// sections.dat is a typed file of enreg_section sorted by road code (compare_codes), then by
// PK within a road, each sheet's rows contiguous and in row order. commenta.dat holds the
// comment of record n of sections.dat at its own record n; both always have as many records.
//
// Not done here: rewriting these files (the save merges a sheet into copies of them and
// renames both), and checking their order, which every reader trusts (the base loader
// refuses a file out of order when it builds the section list).

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "base/limites_feuille.h"

#include "platform/fichier_type.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <span>

inline const QString nom_fichier_sections = QStringLiteral("sections.dat");
inline const QString nom_fichier_commentaires = QStringLiteral("commenta.dat");

// Messages of the sheet files, naming the file; the file-level ones (cannot be opened, read
// or written, size not a whole number of records) are base/fichiers_donnees.h's, shared by
// every typed file of a year folder.
QString message_fichier_absent(const QString &chemin);
// `numero` counts from 1, as the user counts records.
QString message_enregistrement_endommage(const QString &chemin, qint64 numero);
QString message_tailles_differentes(const QString &sections, const QString &commentaires);
QString message_feuille_trop_longue(QByteArrayView voie, QByteArrayView feuille, qsizetype capacite);

// Reads a year's sections.dat, and commenta.dat beside it, from the first record to the last
// in blocks the caller provides (the open sheet's tables, or buffers of the scan's own).
class lecteur_sections
{
public:
    // Opens the files of `dossier_annee` (names matched without regard to case). A missing
    // file holds no record, as for the base loader, but is not created: a scan writes nothing.
    // Only whole records are read: a trailing part of a record is left alone. The message when
    // a file cannot be opened or, with the comments, when the two files do not hold as many
    // whole records.
    [[nodiscard]] std::optional<QString> ouvre(const QString &dossier_annee, bool avec_commentaires);
    void ferme();

    qint64 nombre() const { return sections_.nombre(); }
    // Number of the next record to be read.
    qint64 position() const { return sections_.ouvert() ? sections_.position() : 0; }

    // Reads the next records, at most sections.size(), and as many comments into
    // `commentaires` (which must then be at least as large; it is ignored when the files were
    // opened without comments). `lus` gets the count read, 0 at the end of the file. The
    // message when a read fails or a section is damaged (a width or PK that is not a finite
    // number); the block is then unusable.
    [[nodiscard]] std::optional<QString> lit_bloc(std::span<enreg_section> sections,
                                                  std::span<enreg_commentaire> commentaires,
                                                  qsizetype &lus);

private:
    fichier_type<enreg_section> sections_;      // closed when sections.dat is missing
    fichier_type<enreg_commentaire> commentaires_; // closed without comments or when missing
    bool avec_commentaires_ = false;
};

// One block of a scan: the number of its first record in the files, its sections and their
// comments (empty without comments). Returns false to stop the scan.
using traitement_bloc = std::function<bool(qint64 premier, std::span<const enreg_section> sections,
                                           std::span<const enreg_commentaire> commentaires)>;

// Every record of the year's sections.dat (and commenta.dat) in file order, in blocks of
// capacite_feuille records held in buffers of its own. nullopt when the files were read to
// their end or `traite` stopped; otherwise the message of ouvre() or lit_bloc(), possibly
// after some blocks were handed over. `verifie_nombre`, when given, sees the number of
// records once the files are open and before any read: a message from it stops the scan.
[[nodiscard]] std::optional<QString> parcourt_sections(
    const QString &dossier_annee, bool avec_commentaires, const traitement_bloc &traite,
    const std::function<std::optional<QString>(qint64 nombre)> &verifie_nombre = {});

// Reads sheet `feuille` of road `voie` into `rangs` and `rangs_commentaires` (row 1 first),
// looking from record `depart` on: the position of the road's first record (position_voie),
// or any record before it, 0 included. Records before the sheet are passed over; a record of
// a road that sorts after `voie`, or the end of the file, before the sheet means it is not
// there: `nombre` := 0. Otherwise rows are read while the road and sheet number stay the
// same, through the file's last record, and `nombre` := their count. Rows are taken as
// stored. The files are left after the last record read.
//
// A closed `sections` reads as an empty file (the sheet window opens sections.dat without
// reporting a failure). The message, `nombre` := 0, when a read fails, a row is damaged,
// commenta.dat lacks a row's comment (or is closed), or the sheet has more rows than `rangs`
// holds: such a sheet cannot have been written by the program, and loading part of it would
// let the next save drop the rest. The rows already copied into `rangs` are then meaningless.
[[nodiscard]] std::optional<QString> lit_feuille(fichier_type<enreg_section> &sections,
                                                 fichier_type<enreg_commentaire> &commentaires,
                                                 qint64 depart, QByteArrayView voie,
                                                 QByteArrayView feuille,
                                                 std::span<enreg_section> rangs,
                                                 std::span<enreg_commentaire> rangs_commentaires,
                                                 qsizetype &nombre);
