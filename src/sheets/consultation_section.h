#pragma once
// The section consulted in the field-entry window: read from the shared section files where
// the queries window or a road choice left them, and written back to its own record when the
// user moves to another road. The record keeps its number: nothing else of sections.dat or
// commenta.dat changes.

#include "base/enreg_commentaire.h"
#include "base/enreg_section.h"
#include "platform/fichier_type.h"

#include <QString>
#include <cstdint>
#include <optional>

struct section_consultee
{
    qint64 numero = -1; // record number in both files, from 0; -1 before a read
    enreg_section section{};
    enreg_commentaire commentaire{};
};

// Reads the record at the current position of `sections` and the same record of
// `commentaires`; both files are left just after it. The message naming the file when the
// record cannot be read.
[[nodiscard]] std::optional<QString> lit_section_consultee(fichier_type<enreg_section> &sections,
                                                           fichier_type<enreg_commentaire> &commentaires,
                                                           section_consultee &lue);

// Writes `consultee` back in place into record consultee.numero of the year's sections.dat
// and commenta.dat (names matched without regard to case), flushed to the system. Both files
// are opened for writing before either is written. The message naming the file that failed;
// a record outside either file is refused and nothing is written.
[[nodiscard]] std::optional<QString> reecrit_section_consultee(const QString &dossier_annee,
                                                               const section_consultee &consultee);
