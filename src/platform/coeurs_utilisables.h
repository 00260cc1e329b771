#pragma once
// How many threads the program can run at once to any profit: the processors the process is
// allowed on (its affinity mask, as taskset or a container's cpuset leaves it) and the
// processor time its control group grants (cgroup v2 cpu.max, v1 cpu.cfs_quota_us). The
// machine's processor count ignores both: on 2 granted cores, 8 threads only take turns and
// lose their caches. Every pool and every split of the program is sized from here.

#include <optional>
#include <string>
#include <string_view>

// The cores a cgroup v2 cpu.max grants ("<quota> <period>" in microseconds), rounded up:
// "150000 100000" gives 2. None when unlimited ("max ...") or unreadable.
std::optional<unsigned> coeurs_cpu_max(std::string_view texte);
// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (a quota of -1: unlimited).
std::optional<unsigned> coeurs_cfs(std::string_view quota, std::string_view periode);

// The cores granted to the control group named in `proc_cgroup` (the text of /proc/self/cgroup)
// under the hierarchy mounted at `racine` (/sys/fs/cgroup): the tightest limit of the group
// and of its parents, v2 or v1. None when no limit is found.
std::optional<unsigned> coeurs_quota_cgroup(std::string_view proc_cgroup, const std::string &racine);

// The processors the calling thread may run on; none when the mask cannot be read.
std::optional<unsigned> coeurs_affinite();

// The cores usable now: the affinity mask within the cgroup's quota, at least 1.
unsigned compte_coeurs_utilisables();

// The same, counted at the first call: the pools are sized once for the life of the process.
unsigned coeurs_utilisables();
