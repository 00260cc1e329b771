#pragma once
// Memory load of the machine, as the about box shows it.

#include <QString>
#include <optional>

// Percentage of physical memory in use, 0..100: (MemTotal - MemAvailable) / MemTotal,
// rounded. std::nullopt when the file cannot be read or lacks either line.
std::optional<int> charge_memoire_pourcent(const QString &chemin_meminfo = QStringLiteral("/proc/meminfo"));

// Keeps the memory the program frees for its next allocations instead of handing it back to
// the system: blocks up to 32 MiB (the largest glibc takes from its heap) come from the heap,
// and the heap is not shrunk. A repeated command (a listing, a map redraw, an export) then
// finds its buffers' pages already there, where touching fresh pages costs tens of
// microseconds each on a virtual machine. Called once at start-up, before any thread.
void garde_memoire_liberee();
