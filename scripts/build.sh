#!/usr/bin/env bash
# Configures and builds in build/: the targets named as arguments, or everything (programs,
# tests, benchmarks) when none is named. Uses every core of the machine unless CARVOLAN_JOBS
# gives another number of parallel jobs.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/travaux.sh"
cibles=()
for cible in "$@"; do
    cibles+=(--target "$cible")
done
cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$racine/build" --parallel "$travaux" "${cibles[@]}"
