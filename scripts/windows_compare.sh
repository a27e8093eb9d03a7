#!/usr/bin/env bash
# Runs the module's host test (tests/platform/module_host_test.cpp) twice,
# on Linux from the plain build and under Wine against Pelmora.dll from the
# Windows build, and compares everything the module produced byte for byte:
# the collection files of four recordings, the discovery console text, the
# request sequences sent to the scripted agents, and the 63 catalogue trap
# records. Fails when either run fails, a result is missing on one side, or
# any file differs.
#
#   bash scripts/windows_compare.sh [LINUX-BUILD-DIR [WINDOWS-BUILD-DIR]]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
linux_build=$(realpath "${1:-build}")
windows_build=$(realpath "${2:-build-win32}")

command -v wine >/dev/null || { echo "windows_compare: wine is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/windows"

export WINEPREFIX=$windows_build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i

echo "=== module host test on Linux"
PELMORA_COMPARE_DIR=$work/linux "$linux_build/tests/platform/module_host_test" >"$work/linux.log" 2>&1 ||
  { tail -40 "$work/linux.log"; echo "windows_compare: the Linux run failed"; exit 1; }
echo "=== module host test under Wine (Pelmora.dll)"
(cd "$windows_build/bin" && PELMORA_COMPARE_DIR=$(winepath -w "$work/windows") wine module_host_test.exe) \
  >"$work/windows.log" 2>&1 ||
  { tail -40 "$work/windows.log"; echo "windows_compare: the Wine run failed"; exit 1; }

traps=$(find "$work/linux" -name 'trap-*.xml' | wc -l)
collections=$(find "$work/linux" -name 'configuration-*.xml' | wc -l)
if [ "$traps" -ne 63 ] || [ "$collections" -lt 2 ]; then
  echo "windows_compare: expected 63 trap records and at least 2 collection files, found $traps and $collections"
  exit 1
fi
if ! diff -r "$work/linux" "$work/windows" >"$work/diff" 2>&1; then
  head -60 "$work/diff"
  echo "windows_compare: the Windows results differ from the Linux ones"
  exit 1
fi
echo "=== identical on Linux and Windows: $collections collection files, $traps trap records," \
  "$(find "$work/linux" -type f | wc -l) files in all"
