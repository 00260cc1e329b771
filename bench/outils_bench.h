#pragma once
// What every benchmark does alike: read its size options, stop on a failure, and take the
// median of its timed runs.

#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace outils_bench {

// The value after `nom` on the command line (at least 1), or `defaut`.
inline long long option(int argc, char **argv, const char *nom, long long defaut)
{
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], nom) == 0)
            return std::max(1LL, std::atoll(argv[k + 1]));
    return defaut;
}

// Prints `message` on stderr and ends the benchmark with exit code 1.
[[noreturn]] inline void echec(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::exit(1);
}

// The middle value (the upper one of an even count); `valeurs` must not be empty.
inline double mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}

// Median of `passes` timed runs of `travail`, in milliseconds, after one untimed run.
inline double mesure(int passes, const std::function<void()> &travail)
{
    travail();
    std::vector<double> durees;
    for (int k = 0; k < passes; ++k) {
        const auto debut = std::chrono::steady_clock::now();
        travail();
        durees.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }
    return mediane(durees);
}

} // namespace outils_bench
