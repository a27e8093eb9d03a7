#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it:
#   - `cpack -G DEB` makes pelmora_VERSION_amd64.deb, lintian finds no error,
#     its contents and dependencies are what the package promises;
#   - `systemd-analyze verify` passes for its three units (unpacked, and
#     installed);
# and, as root and when no pelmora package is installed already (CI):
#   - `dpkg -i` installs it: the pelmora user exists, /usr/bin/pelmora loads
#     the module of /usr/lib/pelmora, collects a simulated switch, `man
#     pelmora` shows the page;
#   - the trap service's command line from its unit, with its settings file
#     and a loopback listen address, run as the pelmora user, writes a
#     trap record into the state folder and prints its counts on SIGUSR1
#     and SIGTERM;
#   - `dpkg --purge` leaves nothing of it but the data in /var/lib/pelmora.
#
#   bash scripts/package_test.sh [BUILD-DIR]      (default build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source_dir=$PWD
build=$(cd "${1:-build}" && pwd)
# shellcheck source=tests/scripts/sim_lib.sh
source tests/scripts/sim_lib.sh

work=$(mktemp -d /tmp/pelmora-package-test.XXXXXX)
# The simulator runs as nobody when started as root.
chmod 755 "$work"
listener_pid=
installed=0
cleanup() {
  if [ -n "$listener_pid" ]; then kill "$listener_pid" 2>/dev/null || true; fi
  stop_switches
  # A check that stopped the script half-way leaves no package behind.
  if [ "$installed" -eq 1 ]; then dpkg --purge pelmora >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "=== package: cpack in $build"
cmake --build "$build" -j "${PELMORA_JOBS:-2}" --target pelmora pelmora_man_page pelmora_changelog
rm -f "$build"/pelmora_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.out" 2>&1) || { cat "$work/cpack.out"; exit 1; }
deb=$(find "$build" -maxdepth 1 -name 'pelmora_*_amd64.deb' | head -n 1)
version=$(dpkg-deb -f "$deb" Version)
check "cpack made $deb" test -f "$deb"

echo "=== package: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.out"
lintian_status=${PIPESTATUS[0]}
check "lintian reports no error" test "$lintian_status" -eq 0

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/pelmora /usr/lib/pelmora/libpelmora.so /usr/lib/pelmora/libpelmorahost.so \
            /usr/lib/pelmora/pelmora-nightly /usr/share/man/man1/pelmora.1.gz /usr/share/doc/pelmora/copyright \
            /lib/systemd/system/pelmora-traps.service /lib/systemd/system/pelmora-fleet.service \
            /lib/systemd/system/pelmora-fleet.timer /etc/pelmora/traps.conf /etc/pelmora/fleet.conf; do
  check "the package holds $path" grep -qxF "$path" "$work/contents"
done
depends=$(dpkg-deb -f "$deb" Depends)
check "dependencies from dpkg-shlibdeps ($depends)" bash -c '[[ $0 == *libsnmp* && $0 == *libc6* && $0 == *adduser* ]]' "$depends"
dpkg-deb -e "$deb" "$work/control"
check "conffiles name the settings" grep -qx /etc/pelmora/fleet.conf "$work/control/conffiles"

echo "=== package: systemd-analyze verify"
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
# verify exits with 0 on unknown keys too, so its output must be empty.
verify_units() {  # LABEL [VERIFY-OPTIONS...] UNIT...
  local label=$1
  shift
  local verify_status=0
  systemd-analyze verify "$@" >"$work/verify.out" 2>&1 || verify_status=$?
  cat "$work/verify.out"
  check "systemd-analyze verify passes for the three units ($label)" \
    bash -c '[ "$0" -eq 0 ] && [ ! -s "$1" ]' "$verify_status" "$work/verify.out"
}
# The unpacked package as a root of its own, with the system's units beside
# (the targets the units depend on); the man page is checked once installed.
cp -rn /lib/systemd/system/. "$work/root/lib/systemd/system/"
verify_units "unpacked" --man=no --root="$work/root" \
  "$work/root/lib/systemd/system/pelmora-traps.service" \
  "$work/root/lib/systemd/system/pelmora-fleet.service" \
  "$work/root/lib/systemd/system/pelmora-fleet.timer"

install_test=1
if [ "$(id -u)" -ne 0 ]; then
  echo "=== package: not root: the installation is not tested"
  install_test=0
elif dpkg-query -W -f='${Status}' pelmora 2>/dev/null | grep -q 'install ok installed'; then
  echo "=== package: a pelmora package is installed on this machine: the installation is not tested"
  install_test=0
fi

if [ "$install_test" -eq 1 ]; then
  echo "=== package: dpkg -i"
  data_before=$([ -e /var/lib/pelmora ] && echo yes || echo no)
  installed=1
  check "dpkg -i installs it" dpkg -i "$deb"
  check "the pelmora system user exists" bash -c 'id -u pelmora >/dev/null && [ "$(id -u pelmora)" -lt 1000 ]'
  check "/var/lib/pelmora belongs to pelmora" test "$(stat -c %U /var/lib/pelmora)" = pelmora
  if [ -f /usr/share/man/man1/pelmora.1.gz ]; then man_check=(); else man_check=(--man=no); fi
  verify_units "installed" "${man_check[@]}" /lib/systemd/system/pelmora-traps.service \
    /lib/systemd/system/pelmora-fleet.service /lib/systemd/system/pelmora-fleet.timer
  # The libraries the dynamic loader initialises, the module among them.
  loaded=$(LD_DEBUG=libs /usr/bin/pelmora info 2>&1 >/dev/null |
           sed -n 's/.*calling init: \(.*libpelmora[a-z]*\.so[.0-9]*\)$/\1/p' | xargs -r realpath -e | sort -u)
  echo "loaded: $loaded"
  check "/usr/bin/pelmora loads the module and host library of /usr/lib/pelmora" \
    test "$(echo $loaded)" = "/usr/lib/pelmora/libpelmora.so.$version /usr/lib/pelmora/libpelmorahost.so"

  start_switches "$work/sim" 1 "$source_dir"
  read -r address community <"$work/sim/inventory"
  mkdir -p "$work/out"
  /usr/bin/pelmora collect "$address" -c "$community" -o "$work/out" --timeout 2 >"$work/collect.out" 2>&1 || true
  cat "$work/collect.out"
  check "the installed pelmora collects a simulated switch" \
    bash -c 'f=$(sed -n "s/^Collection file: //p" "$0"); [ -s "$f" ] && xmllint --noout "$f"' "$work/collect.out"
  stop_switches

  if [ -f /usr/share/man/man1/pelmora.1.gz ]; then
    check "man pelmora shows the page with the fleet command" \
      bash -c 'MANPAGER=cat MANWIDTH=80 man pelmora 2>/dev/null | grep -q "pelmora fleet"'
  else
    echo "(this machine's dpkg leaves man pages out: the page is read from the package)"
    check "man -l shows the package's page with the fleet command" \
      bash -c 'MANPAGER=cat MANWIDTH=80 man -l "$0" 2>/dev/null | grep -q "pelmora fleet"' \
      "$work/root/usr/share/man/man1/pelmora.1.gz"
  fi

  echo "=== package: the trap service's command line"
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  exec_start=$(sed -n 's/^ExecStart=//p' /lib/systemd/system/pelmora-traps.service)
  state=$(sed -n 's/^PELMORA_TRAPS_DIR=//p' /etc/pelmora/traps.conf)
  # What StateDirectory= makes before the service starts.
  install -d -o pelmora -g pelmora -m 0750 "$state"
  (
    set -a
    # shellcheck disable=SC1091
    . /etc/pelmora/traps.conf
    set +a
    # shellcheck disable=SC2034  # read by the eval below
    PELMORA_TRAPS_LISTEN=udp:127.0.0.1:$port
    # The unit's ${VARIABLE} references, expanded as systemd does.
    command_line=$(eval "echo $exec_start")
    # shellcheck disable=SC2086
    exec setpriv --reuid pelmora --regid pelmora --init-groups $command_line
  ) >"$work/traps.out" 2>&1 &
  listener_pid=$!
  for _ in $(seq 1 300); do
    grep -q '^listening on' "$work/traps.out" && break
    kill -0 "$listener_pid" 2>/dev/null || break
    sleep 0.1
  done
  check "the listener is ready" grep -q '^listening on' "$work/traps.out"
  snmptrap -v 2c -c public "127.0.0.1:$port" '' 1.3.6.1.6.3.1.1.5.1
  for _ in $(seq 1 300); do
    [ -n "$(find "$state" -type f 2>/dev/null)" ] && break
    sleep 0.1
  done
  check "a trap record is written into $state" test -n "$(find "$state" -type f -user pelmora)"
  kill -USR1 "$listener_pid"
  for _ in $(seq 1 100); do grep -q '^records written: 1' "$work/traps.out" && break; sleep 0.1; done
  check "SIGUSR1 prints the counts" grep -q '^records written: 1' "$work/traps.out"
  kill -TERM "$listener_pid"
  traps_status=0
  wait "$listener_pid" || traps_status=$?
  listener_pid=
  cat "$work/traps.out"
  check "SIGTERM stops it with status 0 after the counts" \
    bash -c '[ "$0" -eq 0 ] && [ "$(grep -c "^records written: 1" "$1")" -eq 2 ]' "$traps_status" "$work/traps.out"

  echo "=== package: dpkg --purge"
  check "dpkg --purge removes it" dpkg --purge pelmora
  installed=0
  left=()
  while IFS= read -r path; do
    [ -z "$path" ] || [ "$path" = / ] && continue
    # Folders shared with other packages stay.
    if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
  done <"$work/contents"
  for path in /etc/pelmora /usr/lib/pelmora /usr/share/doc/pelmora; do
    [ -e "$path" ] && left+=("$path")
  done
  while IFS= read -r path; do left+=("$path"); done < <(find /etc/systemd /lib/systemd -name 'pelmora*' 2>/dev/null)
  check "nothing of the package is left (${left[*]:-})" test ${#left[@]} -eq 0
  check "the data in /var/lib/pelmora is kept" test -d "$state"
  if [ "$data_before" = no ]; then rm -rf /var/lib/pelmora; fi
fi

if [ "$failures" -ne 0 ]; then
  echo "=== package: $failures check(s) failed"
  exit 1
fi
echo "=== package: all checks passed"
