#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitizers/
# (apart from build/, so the ordinary build stays as it is) and runs every test there. The first
# report of either sanitizer stops the test that caused it, so any report fails the run. Slower
# than scripts/test.sh; uses every core unless CARVOLAN_JOBS gives another number of jobs.
# The compiler is g++ unless the first argument is "clang" (clang++, in build-sanitizers-clang/).
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-gcc}" in
    gcc) compilateur=g++; construction="$racine/build-sanitizers" ;;
    clang) compilateur=clang++; construction="$racine/build-sanitizers-clang" ;;
    *) echo "Compilateur « $1 » inconnu : gcc ou clang." >&2; exit 2 ;;
esac
source "$racine/scripts/travaux.sh"
options="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

bash "$racine/scripts/install.sh"
cmake -S "$racine" -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$compilateur" \
    -DCMAKE_CXX_FLAGS="$options" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$construction" --parallel "$travaux"

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$racine/scripts/fuites_systeme.supp"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest --test-dir "$construction" --output-on-failure --parallel "$travaux" --timeout 1800
