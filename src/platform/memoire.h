#pragma once
// Memory load of the machine, as the about box shows it.

#include <QString>
#include <optional>

// Percentage of physical memory in use, 0..100: (MemTotal - MemAvailable) / MemTotal,
// rounded. std::nullopt when the file cannot be read or lacks either line.
std::optional<int> charge_memoire_pourcent(const QString &chemin_meminfo = QStringLiteral("/proc/meminfo"));
