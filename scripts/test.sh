#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when a test fails.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install.sh"
bash "$racine/scripts/build.sh"
ctest --test-dir "$racine/build" --output-on-failure --parallel "$(nproc)" --timeout 600
