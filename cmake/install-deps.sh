#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run the suite.
# A no-op when every package is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config clang-format locales python3
  qt6-base-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libdxflib-dev zlib1g-dev libpng-dev libjpeg-dev libtiff-dev
  libfreexl-dev libminizip-dev libexpat1-dev libpolyclipping-dev
  fonts-wqy-microhei fonts-dejavu-core
)
# `install-deps.sh fuzz`: what the fuzz targets add (clang and its libFuzzer runtime).
if [ "${1:-}" = fuzz ]; then
  PKGS=(clang "libclang-rt-$(clang --version 2>/dev/null | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)-dev")
  [ "${PKGS[1]}" = "libclang-rt--dev" ] && PKGS=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A comma-decimal locale, so the tests can show that numbers ignore the user's locale.
need_locale=0
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || need_locale=1
[ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ] && exit 0
SUDO=
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root, or install: ${missing[*]} (and the de_DE.UTF-8 locale)" >&2; exit 1; }
  SUDO=sudo
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ $need_locale -eq 1 ]; then
  echo "Generating the de_DE.UTF-8 locale"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
