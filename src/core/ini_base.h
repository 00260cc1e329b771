#pragma once
// Changes to a base's settings file (configur.ini) while other programs may have the base
// open. The dressing save replaces configur.ini together with a layer file under the lock of
// the base folder; a writer that read the file before that save and wrote its image back
// after it would put the old dressing keys back, silently. So every change of configur.ini
// takes that same lock and reads the file under it: each program writes its own keys into the
// latest file and leaves the others' as they stand. Readers need no lock: the file is only
// ever replaced whole by a rename.

#include "platform/fichier_ini.h"

#include <QString>
#include <functional>
#include <optional>

// Under the lock of the folder of `chemin` (after finishing a replacement cut short there, so
// that the file read is the one that stays), reads the ini file, applies `change` to its image
// and writes it back when it changed. `change` returns false when a value cannot be stored:
// nothing is written then.
// nullopt when done; otherwise the message to show: the base stayed busy and the user gave up,
// a replacement left for the repair, or `echec` (when empty, the message naming the file)
// when a value cannot be stored or the file cannot be written.
[[nodiscard]] std::optional<QString> modifie_ini_base(const QString &chemin,
                                                      const std::function<bool(fichier_ini &)> &change,
                                                      const QString &echec = {});

// The change itself, for a caller holding the file's lock (this one or the program's
// carvolan.ini's): reads, applies `change`, writes when the bytes changed; the same results.
// `suivi`: whether a link in the file's place is followed (the program's own file) or refused
// (a base's). `ecriture_refusee`: the answer when a write is needed but must not happen (the
// lock could not be taken); a change that changes nothing still succeeds then.
[[nodiscard]] std::optional<QString> applique_a_l_ini(const QString &chemin,
                                                      const std::function<bool(fichier_ini &)> &change,
                                                      const QString &echec = {},
                                                      fichier_ini::liens suivi = fichier_ini::liens::refuses,
                                                      const std::optional<QString> &ecriture_refusee = std::nullopt);
