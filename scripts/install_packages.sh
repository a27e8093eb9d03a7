#!/usr/bin/env bash
# Installs the Debian packages that Pelmora's build, tests and demo need,
# non-interactively, and only when something is missing (apt-get update runs
# only then). Works as root, or through sudo when that is available.
#
#   bash scripts/install_packages.sh [EXTRA-PACKAGE ...]
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  libsnmp-dev snmp snmptrapd snmpsim
  libcli11-dev libgtest-dev libxml2-utils bzip2 time python3
  libpugixml-dev nlohmann-json3-dev chromium
  clang libclang-rt-14-dev libxml2-dev
  g++-mingw-w64-i686 googletest wine wine32:i386
  parallel rsync help2man lintian systemd man-db dpkg-dev fakeroot
  "$@"
)

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  as_root=(false)
fi

# The Windows build (32-bit) runs its tests under wine32, an i386 package:
# the architecture is added first (apt-get update then runs below).
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture for wine32"
  "${as_root[@]}" dpkg --add-architecture i386 ||
    { echo "install_packages: cannot add the i386 architecture (neither root nor sudo)" >&2; exit 1; }
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "${as_root[*]}" = false ]; then
  echo "install_packages: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
