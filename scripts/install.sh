#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Carvolan needs.
# Idempotent: when everything is already there it only checks and returns.
# Installing needs root: run it as root, or as a user who may use sudo (it then asks sudo for
# the installing commands only).
set -euo pipefail

paquets=(
  g++ clang cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-serialport-dev libgl-dev libxcb1-dev
  qt6-translations-l10n
  libproj-dev proj-bin proj-data
  zlib1g-dev libdeflate-dev pigz libblkid-dev e2fsprogs
  libgtest-dev libgmock-dev
  gdal-bin python3 python3-ezdxf python3-xlrd
  poppler-utils imagemagick gnumeric chromium
  # the listing's spreadsheet export opens its file in Gnumeric ("Excel") or LibreOffice Calc
  libreoffice-calc
  fonts-liberation
  xvfb xauth openbox xdotool x11-utils
  locales
)

manquants=()
for p in "${paquets[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    manquants+=("$p")
  fi
done

locale_manquante=false
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then locale_manquante=true; fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ] && { [ ${#manquants[@]} -gt 0 ] || $locale_manquante; }; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Il manque des paquets Debian (${manquants[*]:-locale fr_FR.UTF-8}) et les installer demande les droits root :" >&2
    echo "lancez « su -c 'bash $0' » (ou installez sudo), puis relancez cette commande." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

if [ ${#manquants[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

# The tests run under a French locale, so that a number read or written through the C
# library instead of the program's own number code shows up.
if $locale_manquante; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
