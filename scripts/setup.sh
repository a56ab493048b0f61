#!/usr/bin/env bash
# Installs what Velmo needs to build, run and test on Debian 12; skips what is there.
# With --lint (or under CI=true) also the code checks of scripts/lint.sh.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev libqt6svg6
  libicu-dev libharfbuzz-dev libfontconfig-dev libqrencode-dev libpng-dev libqpdf-dev liblcms2-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  poppler-utils qpdf ghostscript zbar-tools xvfb xauth locales
  cups cups-client cups-bsd printer-driver-cups-pdf
  desktop-file-utils appstream shared-mime-info dpkg-dev openbox x11-apps
)

# The versions scripts/lint.sh is pinned to are Debian 12's.
if [ "${1:-}" = --lint ] || [ "${CI:-}" = true ]; then
  packages+=(clang-format-14 clang-tidy-14 cppcheck)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run under a Japanese locale and a decimal-comma one.
wanted_locales=(ja_JP.UTF-8 de_DE.UTF-8)
gen=0
for l in "${wanted_locales[@]}"; do
  short=$(echo "$l" | sed 's/UTF-8/utf8/')
  if ! locale -a 2>/dev/null | grep -qx "$short"; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    gen=1
  fi
done
if [ $gen -eq 1 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo locale-gen >/dev/null
fi
