#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Velmora needs to build, run and test.
# Idempotent and quiet: does nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-documentation-tools libqt6help6 libbenchmark-dev
  # the transcript's chart (Qt Charts' CMake files ask for Qt OpenGL's)
  qt6-charts-dev libqt6opengl6-dev
  # the planner's transcript preview (Qt PDF)
  qt6-pdf-dev
  # fonts the screens ask for by style (sans-serif, serif, cursive)
  fonts-dejavu-core fonts-liberation2 fonts-urw-base35
  # end-to-end tests and desktop checks
  sqlite3 xvfb xauth xdotool xclip libx11-dev libsm-dev libice-dev imagemagick poppler-utils
  # a session bus of their own for the tests of a second start
  dbus-daemon
  desktop-file-utils appstream dpkg-dev fakeroot
  # the screens under a dark desktop theme (GTK_THEME=Adwaita:dark)
  qt6-gtk-platformtheme
  # package checks: Debian's package checker and the manual page reader
  lintian man-db groff-base
  # sanitizer builds and fuzzing
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt or dpkg run to finish instead of failing at once.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -qq
$sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
