#!/usr/bin/env bash
# Runs the whole test suite of a build folder on a crowded machine: an SNMP
# agent answers on 127.0.0.41, .42 and .43 port 161 with the community of
# the recording whose fabric lists those addresses (nexus-5020-a), and
# another program binds and releases ephemeral UDP and TCP ports of
# 127.0.0.1 in a loop all the while. No test may depend on what else runs on
# the machine, so the suite must pass as it does alone.
#
#   bash scripts/crowded_machine_test.sh [BUILD-DIR] [-- CTEST-OPTIONS...]
#
# Needs root (port 161) and snmpsimd. Exit status: ctest's (0 every test
# passed), 2 when the neighbours could not be started. A long run: a script,
# not a ctest case.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build
if [ $# -gt 0 ] && [ "$1" != -- ]; then build=$1; shift; fi
[ "${1:-}" = -- ] && shift
ctest_options=("$@")
[ ${#ctest_options[@]} -gt 0 ] || ctest_options=(-j 2)

fail() {
  echo "crowded_machine_test: $*" >&2
  exit 2
}
[ -f "$build/CTestTestfile.cmake" ] || fail "no build in '$build' (build first: cmake -S . -B $build -G Ninja && cmake --build $build)"
[ "$(id -u)" -eq 0 ] || fail "needs root to answer on port 161"
command -v snmpsimd >/dev/null || fail "snmpsimd is not installed (bash scripts/install_packages.sh)"
recording=../shared/recordings/nexus-5020-a.snmprec
[ -r "$recording" ] || fail "cannot read $recording"

work=$(mktemp -d /tmp/pelmora-crowded.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The fabric's switches, answering: the recording itself under its own
# community on each listed address.
mkdir -p "$work/data" "$work/cache"
cp "$recording" "$work/data/nexus-5020-a.snmprec"
chmod 755 "$work" "$work/data"
chmod 644 "$work/data/nexus-5020-a.snmprec"
chown -R nobody:nogroup "$work/cache"
snmpsimd --v2c-arch --data-dir="$work/data" --cache-dir="$work/cache" \
  --agent-udpv4-endpoint=127.0.0.41:161 --agent-udpv4-endpoint=127.0.0.42:161 \
  --agent-udpv4-endpoint=127.0.0.43:161 --process-user=nobody --process-group=nogroup \
  --logging-method=null >"$work/snmpsimd.out" 2>&1 &
pids+=($!)
for address in 127.0.0.41 127.0.0.42 127.0.0.43; do
  answered=0
  for _ in $(seq 1 60); do
    if snmpget -v2c -c nexus-5020-a -t 1 -r 0 "$address" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
      answered=1
      break
    fi
  done
  [ "$answered" -eq 1 ] || { cat "$work/snmpsimd.out" >&2; fail "the agent on $address:161 does not answer"; }
done
echo "crowded_machine_test: an agent answers on 127.0.0.41-43:161 (community nexus-5020-a)"

# The port binder: 64 UDP and 64 TCP sockets on ephemeral ports of 127.0.0.1
# at a time, each released and bound again, round after round, counting.
python3 - "$work/binder.count" <<'BINDER' &
import socket, sys, time
count_path = sys.argv[1]
held, rounds = [], 0
while True:
    for kind in (socket.SOCK_DGRAM, socket.SOCK_STREAM):
        s = socket.socket(socket.AF_INET, kind)
        try:
            s.bind(("127.0.0.1", 0))
            held.append(s)
        except OSError:
            s.close()
    while len(held) > 128:
        held.pop(0).close()
    rounds += 1
    if rounds % 1000 == 0:
        with open(count_path, "w") as f:
            f.write(str(rounds))
    time.sleep(0.001)
BINDER
pids+=($!)
echo "crowded_machine_test: a program binds ephemeral ports in a loop (process $!)"

ctest --test-dir "$build" --output-on-failure "${ctest_options[@]}"
status=$?
echo "crowded_machine_test: the binder went through $(cat "$work/binder.count" 2>/dev/null || echo 0) rounds of 2 ports;" \
     "ctest ended with $status"
kill -0 "${pids[0]}" 2>/dev/null || echo "crowded_machine_test: WARNING: the agent on port 161 ended during the run"
exit "$status"
