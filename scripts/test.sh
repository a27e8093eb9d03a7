#!/usr/bin/env bash
# Runs every test of Pelmora: installs the packages that are missing, builds
# a plain configuration in build/ and an AddressSanitizer + UBSan one in
# build-asan/, and runs ctest in both; after the plain build, the Debian
# package's checks (scripts/package_test.sh). Then the Windows build in
# build-win32/ (Pelmora.dll with mingw-w64, its tests under Wine) and the
# byte-for-byte comparison of its results with the Linux ones. Fails when any
# build or test fails; every configuration is run either way, so one report
# shows everything.
#
#   bash scripts/test.sh
#   PELMORA_BUILD_DIR=DIR PELMORA_ASAN_BUILD_DIR=DIR PELMORA_WINDOWS_BUILD_DIR=DIR bash scripts/test.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install_packages.sh

jobs=${PELMORA_JOBS:-2}
status=0

# Sanitizer settings for the ASan build: stop at the first undefined
# behaviour, and apply the test suppressions of known leaks in net-snmp's own
# start-up when the test support provides them.
asan_env=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
if [ -f tests/support/lsan.supp ]; then
  asan_env+=("LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0")
fi

run_configuration() {  # NAME BUILD-DIR [CMAKE-ARGUMENTS...]
  local name=$1 dir=$2
  shift 2
  echo "=== $name: configure and build in $dir"
  if ! cmake -S . -B "$dir" -G Ninja "$@" || ! cmake --build "$dir" -j "$jobs"; then
    echo "=== $name: BUILD FAILED"
    status=1
    return
  fi
  echo "=== $name: tests"
  if ! env "${asan_env[@]}" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"; then
    echo "=== $name: TESTS FAILED"
    status=1
  fi
}

run_configuration plain "${PELMORA_BUILD_DIR:-build}"
# The Debian package of the plain build: lintian, the units, and (as root)
# installed, used and purged.
echo "=== package"
if ! bash scripts/package_test.sh "${PELMORA_BUILD_DIR:-build}"; then
  echo "=== package: FAILED"
  status=1
fi
run_configuration asan "${PELMORA_ASAN_BUILD_DIR:-build-asan}" -DPELMORA_SANITIZE=ON

windows_dir=${PELMORA_WINDOWS_BUILD_DIR:-build-win32}
windows_start=$SECONDS
run_configuration windows "$windows_dir" --toolchain cmake/mingw-w64-i686.cmake
echo "=== windows: Linux and Windows results compared"
if ! bash scripts/windows_compare.sh "${PELMORA_BUILD_DIR:-build}" "$windows_dir"; then
  echo "=== windows: RESULTS DIFFER"
  status=1
fi
echo "=== windows: build, tests and comparison took $((SECONDS - windows_start)) s"

if [ $status -eq 0 ]; then
  echo "=== all tests passed (plain, ASan+UBSan and Windows under Wine)"
else
  echo "=== some builds or tests failed"
fi
exit $status
