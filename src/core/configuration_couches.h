#pragma once
// The layer flags of the two maps as configur.ini keeps them: [Couches 1] for the general
// map, [Couches 2] for the zoom map, one key per check box of the layer dialog (its name),
// "1" shown, "0" hidden. Reading them is part of the base configuration
// (configuration_base.h, lit_couches); writing them is the layer dialog's save button.

#include "core/configuration_base.h"

#include <QString>
#include <optional>

// Which map a layer dialog works on.
namespace mode_couches {
inline constexpr int plan_general = 1;
inline constexpr int plan_zoom = 2;
} // namespace mode_couches

// "Couches 1" or "Couches 2".
QString section_couches(int mode);

// Writes the seven keys of [Couches <mode>] into `chemin_configur` from `cases` (couche::
// order), every other line of the file kept; the file is replaced at once or not at all.
// The message naming the file when it cannot be written.
[[nodiscard]] std::optional<QString> enregistre_couches(const QString &chemin_configur, int mode,
                                                        const drapeaux_couches &cases);
