#pragma once
// What every benchmark does alike: read its size options, stop on a failure (removing its
// temporary folders), take the median of its timed runs and print each figure beside its
// target.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <optional>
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

// The temporary folders alive, which a failure removes: std::exit runs no destructor, and a
// base of a million sections left behind at every failed run fills the disk.
inline std::vector<QString> &dossiers_vivants()
{
    static std::vector<QString> dossiers;
    return dossiers;
}

// A temporary folder removed at the end of its scope and on a failure.
class dossier_bench : public QTemporaryDir
{
public:
    dossier_bench()
    {
        if (isValid())
            dossiers_vivants().push_back(path());
    }
    ~dossier_bench() { std::erase(dossiers_vivants(), path()); }
    dossier_bench(const dossier_bench &) = delete;
    dossier_bench &operator=(const dossier_bench &) = delete;
};

// Prints `message` on stderr, removes the temporary folders and ends the benchmark with exit
// code 1.
[[noreturn]] inline void echec(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    for (const QString &dossier : dossiers_vivants())
        QDir(dossier).removeRecursively();
    std::exit(1);
}

// One figure's line: "<nom> <valeur> <unite>", followed by " (≤ <cible>)" when it has a target.
inline void affiche(const char *nom, double valeur, const char *unite, int decimales = 1,
                    std::optional<double> cible = std::nullopt)
{
    std::printf("%s %.*f %s", nom, decimales, valeur, unite);
    if (cible)
        std::printf(" (≤ %g)", *cible);
    std::printf("\n");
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
