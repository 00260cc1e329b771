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
#include <string>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace outils_bench {

// The value after `nom` on the command line (at least 1), or `defaut`.
inline long long option(int argc, char **argv, const char *nom, long long defaut)
{
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], nom) == 0)
            return std::max(1LL, std::atoll(argv[k + 1]));
    return defaut;
}

// Whether the flag `nom` is on the command line.
inline bool drapeau(int argc, char **argv, const char *nom)
{
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], nom) == 0)
            return true;
    return false;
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

// Pages the process has touched for the first time so far (minor page faults).
inline long long pages_touchees()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// A run's time in milliseconds.
inline double duree_ms(const std::function<void()> &travail)
{
    const auto debut = std::chrono::steady_clock::now();
    travail();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

// The first run of `travail` and the median of the `passes` warm runs after it, in
// milliseconds. The first run pays what a repeated command no longer pays (memory touched
// for the first time, caches filled): both are shown when the first run counts too.
// The pages each touched for the first time, which the timing on a busy machine hides, come
// with them.
struct premiere_et_chaudes
{
    double premiere = 0.0;
    double mediane = 0.0;
    long long pages_premiere = 0;
    long long pages_chaude = 0; // the median of the warm runs'
};

inline premiere_et_chaudes mesure_premiere(int passes, const std::function<void()> &travail)
{
    premiere_et_chaudes m;
    long long pages = pages_touchees();
    m.premiere = duree_ms(travail);
    m.pages_premiere = pages_touchees() - pages;
    std::vector<double> durees;
    std::vector<double> pages_chaudes;
    for (int k = 0; k < passes; ++k) {
        pages = pages_touchees();
        durees.push_back(duree_ms(travail));
        pages_chaudes.push_back(double(pages_touchees() - pages));
    }
    m.mediane = mediane(durees);
    m.pages_chaude = static_cast<long long>(mediane(pages_chaudes));
    return m;
}

// Median of `passes` timed runs of `travail`, in milliseconds, after one untimed run.
inline double mesure(int passes, const std::function<void()> &travail)
{
    return mesure_premiere(passes, travail).mediane;
}

// The figure `nom` (warm median) beside its target, and `nom`_premiere (the first run) beside
// its own where it has one.
inline void affiche_premiere(const char *nom, const premiere_et_chaudes &m, const char *unite, double echelle,
                             int decimales, std::optional<double> cible,
                             std::optional<double> cible_premiere = std::nullopt)
{
    affiche(nom, m.mediane * echelle, unite, decimales, cible);
    const std::string premiere = std::string(nom) + "_premiere";
    affiche(premiere.c_str(), m.premiere * echelle, unite, decimales, cible_premiere);
    std::fprintf(stderr, "(%s: %lld pages touched for the first time at the first run, %lld at a warm one)\n", nom,
                 m.pages_premiere, m.pages_chaude);
}

} // namespace outils_bench
