#!/usr/bin/env bash
# Debian packages the studio service and its tests need. Safe to run again.
set -euo pipefail
packages=(python3 python3-flask python3-waitress python3-psycopg2 python3-pytest binutils postgresql chromium xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
