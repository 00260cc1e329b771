#!/usr/bin/env bash
# Configures and builds in build/: the targets named as arguments, or everything (programs,
# tests, benchmarks) when none is named. Uses every core of the machine unless CARVOLAN_JOBS
# gives another number of parallel jobs.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
travaux="${CARVOLAN_JOBS:-$(nproc)}"
if ! [[ "$travaux" =~ ^[1-9][0-9]*$ ]]; then
    echo "CARVOLAN_JOBS doit être un nombre entier positif (reçu : « $travaux »)." >&2
    exit 2
fi
cibles=()
for cible in "$@"; do
    cibles+=(--target "$cible")
done
cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$racine/build" --parallel "$travaux" "${cibles[@]}"
