#pragma once
// Removing a base from the register (Carvodex's "Supprimer"): the keys of carvolan.ini
// [INITIALISATION] that name the open base's folder, one question per key, and the key
// deleted. Nothing is deleted from the disk: the base's folder and files stay.

#include "core/registre_applications.h"

#include <QString>
#include <optional>
#include <vector>

namespace suppression_application {

// The question asked for one key: the title is cut to 34 characters.
QString question(const QString &titre);

// A folder path made comparable: absolute, "." and ".." resolved, separators single, no
// final "/"; symbolic links resolved when the folder exists.
QString dossier_normalise(const QString &dossier);

// The registered bases, in key order, whose folder is `chemin_application`, compared as
// whole normalised paths (a folder registered under several keys gives several).
std::vector<application_inscrite> inscriptions_du_dossier(const QString &carvolan_ini,
                                                          const QString &chemin_application);

// Deletes the key of `inscription` from [INITIALISATION] while it still holds that
// registration: another program may have taken it off and given the key to another base since
// it was listed, and that base stays. The message to show when carvolan.ini could not be
// written (it is then unchanged).
[[nodiscard]] std::optional<QString> supprime(const QString &carvolan_ini, const application_inscrite &inscription);

} // namespace suppression_application
