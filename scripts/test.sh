#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when a test fails.
# Builds and tests on every core of the machine unless CARVOLAN_JOBS gives another number.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/travaux.sh"
bash "$racine/scripts/install.sh"
bash "$racine/scripts/build.sh"
ctest --test-dir "$racine/build" --output-on-failure --parallel "$travaux" --timeout 600
