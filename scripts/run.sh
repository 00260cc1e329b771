#!/usr/bin/env bash
# Installs what is missing, builds, prepares a program folder of its own (programme/ at the
# top of the checkout, with the symbol font) and starts Carvolan there. Needs a display;
# without one: xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run.sh
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/install.sh"
bash "$racine/scripts/build.sh"

programme="$racine/programme"
mkdir -p "$programme"
cp -f "$racine/resources/carvolan.ttf" "$programme/carvolan.ttf"
cd "$programme"
exec "$racine/build/src/app/carvolan"
