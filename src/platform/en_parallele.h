#pragma once
// Independent pieces of one task run side by side: part 0 on the calling thread, the others
// on the program's working threads, all finished on return. The working threads are started
// once and kept: what a thread keeps for itself (the fonts and glyphs a painter loads, among
// others) is then loaded once, not at every call.

#include "platform/coeurs_utilisables.h"

#include <algorithm>
#include <cstddef>
#include <functional>

// For the tests: when not 0, the number of parts parts_processeur() gives, whatever the work
// and the processor, so that a split is seen to change nothing on small data.
inline std::size_t &parts_imposees()
{
    static std::size_t parts = 0;
    return parts;
}

// As many parts as the process may run threads at once (platform/coeurs_utilisables.h), at
// least 1, and not more than `plafond` (the parts a task can usefully make).
inline std::size_t parts_processeur(std::size_t plafond)
{
    if (parts_imposees() != 0)
        return parts_imposees();
    return std::clamp<std::size_t>(plafond, 1, coeurs_utilisables());
}

// Calls travail(k) for every k in [0, parts). Called from a working thread, the parts run
// one after the other on it (a working thread never waits for the others).
void en_parallele(std::size_t parts, const std::function<void(std::size_t)> &travail);
