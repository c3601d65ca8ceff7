#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run.
# With --server also the PostgreSQL server the database tests use.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libx11-dev libsqlite3-dev sqlite3 libzip-dev libpq-dev libshp-dev libxlsxwriter-dev
  fonts-liberation2 poppler-utils xvfb xauth p7zip-full
)
if [[ "${1:-}" == "--server" ]]; then
  packages+=(postgresql-15)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Устанавливаются пакеты: ${missing[*]}"
sudo_cmd=()
[[ "$(id -u)" -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
