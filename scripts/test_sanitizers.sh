#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitizers/
# (apart from build/, so the ordinary build stays as it is) and runs every test there. The first
# report of either sanitizer stops the test that caused it, so any report fails the run. Slower
# than scripts/test.sh; uses every core unless CARVOLAN_JOBS gives another number of jobs.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/travaux.sh"
construction="$racine/build-sanitizers"
options="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

bash "$racine/scripts/install.sh"
cmake -S "$racine" -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$options" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$construction" --parallel "$travaux"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir "$construction" --output-on-failure --parallel "$travaux" --timeout 1800
