#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the base generator (not the tests
# nor the benchmarks, so that a first start does not wait for them), prepares a program
# folder of its own (programme/ at the top of the checkout, with the symbol font and a
# demonstration base) and starts Carvolan there. Needs a display; without one:
#   xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run.sh
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install.sh"
bash "$racine/scripts/build.sh" carvolan carvodex fabrique_base

programme="$racine/programme"
mkdir -p "$programme"
cp -f "$racine/resources/carvolan.ttf" "$programme/carvolan.ttf"
# A demonstration base, so that a new user can open one at once: written once into
# programme/demo, registered in carvolan.ini [INITIALISATION] (never twice).
"$racine/build/tools/fabrique_base" "$programme/demo" --si-absente --inscrit "$programme/carvolan.ini"
cd "$programme"
exec "$racine/build/src/app/carvolan"
