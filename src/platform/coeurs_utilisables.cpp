/*
 * Works out how many threads can usefully run at once, as the smaller of what the affinity mask
 * allows and what the control groups grant. compte_coeurs_utilisables() reads the mask, or the
 * online processor count if that fails, then passes the text of /proc/self/cgroup to
 * coeurs_quota_cgroup(), which looks for limits from each named group up to its mount. An empty
 * optional means that no limit is known, and plus_petit() merges such values, so an unreadable
 * file simply adds no limit. The one state kept is the count from the first call of
 * coeurs_utilisables().
 */
#include "platform/coeurs_utilisables.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The result is a view into the caller's text, which must outlive it. Kernel files end with a
// newline that entier() would otherwise refuse as trailing text.
std::string_view sans_blancs(std::string_view t)
{
    const auto blanc = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!t.empty() && blanc(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

// A whole decimal integer, nothing before or after it.
std::optional<std::int64_t> entier(std::string_view t)
{
    t = sans_blancs(t);
    std::int64_t n = 0;
    const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), n);
    // from_chars stops at the first character that is not a digit, so `fin` must be at the end; a
    // value too large for 64 bits comes back in `erreur`. "-1" is accepted, "max" is not.
    if (t.empty() || erreur != std::errc() || fin != t.data() + t.size())
        return std::nullopt;
    return n;
}

// Rounds up, so a partial core counts as one: (150000 + 99999) / 100000 = 2. A quota of -1 gives
// none, a period of 0 never reaches the division, and the ceiling of 1 << 20 keeps the result
// within unsigned.
std::optional<unsigned> coeurs_quota(std::int64_t quota, std::int64_t periode)
{
    if (quota <= 0 || periode <= 0)
        return std::nullopt;
    return static_cast<unsigned>(std::min<std::int64_t>((quota + periode - 1) / periode, 1 << 20));
}

std::optional<std::string> lit_texte(const std::string &chemin)
{
    std::ifstream f(chemin);
    if (!f)
        return std::nullopt;
    std::ostringstream texte;
    texte << f.rdbuf();
    return texte.str();
}

// A missing value gives way to the other one; the result is empty only when both are.
std::optional<unsigned> plus_petit(std::optional<unsigned> a, std::optional<unsigned> b)
{
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

// The tightest limit read by `lit_dans` in the folder `racine` + `groupe` and each of its
// parents up to `racine`.
template <typename Lecture>
std::optional<unsigned> limite_hierarchie(const std::string &racine, std::string groupe,
                                          const Lecture &lit_dans)
{
    // A parent's limit also binds its children, so each level is read: "/a/b" reads `racine`/a/b/,
    // then `racine`/a/, then `racine`/ itself. Stripping the final slashes turns the group "/"
    // into an empty name, which ends the loop after the root is read.
    std::optional<unsigned> limite;
    for (;;) {
        while (!groupe.empty() && groupe.back() == '/')
            groupe.pop_back();
        limite = plus_petit(limite, lit_dans(racine + groupe + '/'));
        if (groupe.empty())
            return limite;
        // A name with no slash left is erased whole, so the next turn reads the root and stops.
        groupe.erase(groupe.rfind('/') == std::string::npos ? 0 : groupe.rfind('/'));
    }
}

} // namespace

std::optional<unsigned> coeurs_cpu_max(std::string_view texte)
{
    texte = sans_blancs(texte);
    const std::size_t espace = texte.find(' ');
    if (espace == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> quota = entier(texte.substr(0, espace));
    const std::optional<std::int64_t> periode = entier(texte.substr(espace + 1));
    if (!quota || !periode)
        return std::nullopt; // "max" among them
    return coeurs_quota(*quota, *periode);
}

std::optional<unsigned> coeurs_cfs(std::string_view quota, std::string_view periode)
{
    const std::optional<std::int64_t> q = entier(quota);
    const std::optional<std::int64_t> p = entier(periode);
    if (!q || !p)
        return std::nullopt;
    return coeurs_quota(*q, *p);
}

std::optional<unsigned> coeurs_quota_cgroup(std::string_view proc_cgroup, const std::string &racine)
{
    std::optional<unsigned> limite;
    // One line per hierarchy: "<id>:<controllers>:<path>"; "0::<path>" is the v2 one.
    while (!proc_cgroup.empty()) {
        // The last line may lack its newline: both bounds are held to the text's size, so it is
        // still read and the loop ends.
        const std::size_t fin_ligne = std::min(proc_cgroup.find('\n'), proc_cgroup.size());
        const std::string_view ligne = proc_cgroup.substr(0, fin_ligne);
        proc_cgroup.remove_prefix(std::min(fin_ligne + 1, proc_cgroup.size()));
        const std::size_t a = ligne.find(':');
        // Only the first two colons separate fields; any later one belongs to the path.
        const std::size_t b = a == std::string_view::npos ? a : ligne.find(':', a + 1);
        if (b == std::string_view::npos)
            continue;
        const std::string_view controleurs = ligne.substr(a + 1, b - a - 1);
        const std::string groupe(sans_blancs(ligne.substr(b + 1)));
        if (controleurs.empty()) {
            limite = plus_petit(limite, limite_hierarchie(racine, groupe, [](const std::string &d) {
                                    const std::optional<std::string> t = lit_texte(d + "cpu.max");
                                    return t ? coeurs_cpu_max(*t) : std::nullopt;
                                }));
            continue;
        }
        // Names are compared whole, so "cpuset" or "cpuacct" alone does not pass for "cpu".
        bool cpu = false;
        for (std::string_view reste = controleurs; !reste.empty();) {
            const std::size_t virgule = std::min(reste.find(','), reste.size());
            cpu = cpu || reste.substr(0, virgule) == "cpu";
            reste.remove_prefix(std::min(virgule + 1, reste.size()));
        }
        if (!cpu)
            continue;
        // v1 mounts the controller under its own name, often joined with cpuacct.
        for (const std::string &montage : {racine + '/' + std::string(controleurs), racine + "/cpu"})
            limite = plus_petit(limite, limite_hierarchie(montage, groupe, [](const std::string &d) {
                                    const std::optional<std::string> q = lit_texte(d + "cpu.cfs_quota_us");
                                    const std::optional<std::string> p = lit_texte(d + "cpu.cfs_period_us");
                                    return q && p ? coeurs_cfs(*q, *p) : std::nullopt;
                                }));
    }
    return limite;
}

std::optional<unsigned> coeurs_affinite()
{
    // The mask is as wide as the kernel's processor count, which may exceed CPU_SETSIZE.
    for (std::size_t processeurs = CPU_SETSIZE; processeurs <= (1u << 16); processeurs *= 2) {
        const std::size_t taille = CPU_ALLOC_SIZE(processeurs);
        std::vector<unsigned char> masque(taille);
        auto *ensemble = reinterpret_cast<cpu_set_t *>(masque.data());
        if (::sched_getaffinity(0, taille, ensemble) == 0) {
            const int n = CPU_COUNT_S(taille, ensemble);
            return n > 0 ? std::optional<unsigned>(unsigned(n)) : std::nullopt;
        }
        // EINVAL means the mask is too small for the kernel, so the next turn doubles it, up to
        // 65536 processors; another error would not be cured by a larger mask.
        if (errno != EINVAL)
            return std::nullopt;
    }
    return std::nullopt;
}

unsigned compte_coeurs_utilisables()
{
    std::optional<unsigned> coeurs = coeurs_affinite();
    if (!coeurs) {
        const long en_ligne = ::sysconf(_SC_NPROCESSORS_ONLN);
        coeurs = en_ligne > 0 ? unsigned(en_ligne) : 1u;
    }
    // `coeurs` holds a value by now, so the merge can only lower it: 8 processors with a quota of
    // 150000 per 100000 give 2.
    if (const std::optional<std::string> groupes = lit_texte("/proc/self/cgroup"))
        coeurs = plus_petit(coeurs, coeurs_quota_cgroup(*groupes, "/sys/fs/cgroup"));
    return std::max(*coeurs, 1u);
}

unsigned coeurs_utilisables()
{
    // Initialised once even if several threads arrive together; a mask or quota changed later is
    // not seen.
    static const unsigned coeurs = compte_coeurs_utilisables();
    return coeurs;
}
