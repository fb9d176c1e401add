#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested,
# and makes the locales the tests run under.
set -euo pipefail

# dpkg-dev and file: the package's dependencies read from its libraries;
# poppler-utils: the tests read the PDFs of printouts and of the manual;
# qt6-translations-l10n: Qt's own dialogs in Croatian; locales: the
# definitions from which the locales below are made; samba and smbnetfs: a
# real file server on 127.0.0.1 for the tests of a folder shared by an office;
# zlib1g-dev: the CRC by which an exit with nothing changed writes no archive.
packages=(g++ cmake make pkgconf qt6-base-dev libgl-dev libarchive-dev libfreexl-dev libgsf-1-dev
          libxlsxwriter-dev libcsv-dev xvfb xauth fonts-liberation dpkg-dev file poppler-utils qt6-translations-l10n
          locales samba smbnetfs zlib1g-dev)
# The suite runs under Croatian; the tests of numbers and dates also under
# Swedish (a decimal comma, dates year first).
locales=(hr_HR sv_SE)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for l in "${locales[@]}"; do
  # locale -a spells the code set "utf8".
  locale -a | grep -ix "$l\.utf-\?8" >/dev/null && continue
  echo "Making the locale $l.UTF-8"
  $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
