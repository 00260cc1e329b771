#pragma once
// Power status of the machine: whether it runs on its battery, and what is left of it.

#include <QString>
#include <optional>

// The charge left, 0..100, when the machine runs on its battery; std::nullopt when it has no
// battery, when it is on mains power, or when the status cannot be read. `dossier` is the
// kernel's power-supply folder (one sub-folder per supply, with "type", "online", "status"
// and "capacity" files); tests point it at a folder of their own.
std::optional<int> charge_sur_batterie(
    const QString &dossier = QStringLiteral("/sys/class/power_supply"));
