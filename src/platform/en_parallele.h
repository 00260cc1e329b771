#pragma once
// Independent pieces of one task run side by side: part 0 on the calling thread, the others
// on threads of their own, all finished on return. For work split in a few large parts
// (a few per core): a thread's start costs some tens of microseconds.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// For the tests: when not 0, the number of parts parts_processeur() gives, whatever the work
// and the processor, so that a split is seen to change nothing on small data.
inline std::size_t &parts_imposees()
{
    static std::size_t parts = 0;
    return parts;
}

// As many parts as the processor runs threads at once, at least 1, and not more than
// `plafond` (the parts a task can usefully make).
inline std::size_t parts_processeur(std::size_t plafond)
{
    if (parts_imposees() != 0)
        return parts_imposees();
    const std::size_t coeurs = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<std::size_t>(plafond, 1, coeurs);
}

// Calls travail(k) for every k in [0, parts).
template <class Travail>
void en_parallele(std::size_t parts, const Travail &travail)
{
    std::vector<std::jthread> fils;
    fils.reserve(parts > 0 ? parts - 1 : 0);
    for (std::size_t k = 1; k < parts; ++k)
        fils.emplace_back([&travail, k] { travail(k); });
    if (parts > 0)
        travail(std::size_t{0});
}
