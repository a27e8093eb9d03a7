#!/usr/bin/env bash
# Trap benchmark (prints figures; not a pass/fail test).
#
# 1. End to end: `pelmora traps` listens on 127.0.0.1 (a free port) and
#    writes one record per linkDown trap; traps_bench_sender, one process on
#    net-snmp's library, sends them
#      a) as SNMPv2c informs with a window of unacknowledged ones, so nothing
#         is lost and the rate is what the listener sustains;
#      b) as plain SNMPv2c traps in one burst (UDP: what the socket buffer
#         cannot hold is dropped; the figure shows how many arrived).
#    Traps per second = traps handed to the module / time from the first send
#    to the listener's stop.
# 2. In process: MDSGlobal::snmp_trap calls per second (traps_bench_inprocess)
#    with real collection files, for a known trap, the catalogue's last row
#    and an unknown OID.
#
#   bash bench/traps_bench.sh
#
# Environment:
#   PELMORA_BUILD_DIR  build directory (default: build); the targets are built
#   BENCH_TRAPS        traps per run (default 20000)
#   BENCH_WINDOW       informs in flight (default 64)
#   BENCH_KEEP=1       keep the work directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD
build=${PELMORA_BUILD_DIR:-build}
count=${BENCH_TRAPS:-20000}
window=${BENCH_WINDOW:-64}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j2 pelmora traps_bench_sender traps_bench_inprocess >/dev/null

work=$(mktemp -d /tmp/pelmora-traps-bench-XXXXXX)
listener_pid=
cleanup() {
  if [ -n "$listener_pid" ] && kill -0 "$listener_pid" 2>/dev/null; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
  if [ "${BENCH_KEEP:-}" = 1 ]; then echo "work directory: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

now() { date +%s.%N; }

# Runs one end-to-end pass; $1 label, $2 sender mode, $3 window (informs).
end_to_end() {
  local label=$1 mode=$2 win=${3:-}
  local out="$work/$mode" log="$work/$mode.listener"
  mkdir -p "$out"
  # --count ends the run when every trap arrived; --timeout ends it 2 s after
  # the last datagram when some were lost.
  "$build/cli/pelmora" traps --listen udp:127.0.0.1:0 -o "$out" --count "$count" --timeout 2 \
    >"$log" 2>"$log.err" &
  listener_pid=$!
  local tries=0
  until grep -q '^listening on ' "$log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$listener_pid" 2>/dev/null; then
      echo "listener did not start:"; cat "$log.err"; exit 1
    fi
    sleep 0.05
  done
  local address
  address=$(sed -n 's/^listening on //p' "$log")
  local start end
  start=$(now)
  "$build/bench/traps_bench_sender" "$address" "$count" "$mode" $win >"$work/$mode.sender" || true
  wait "$listener_pid" || true
  end=$(now)
  listener_pid=
  local received records idle=0
  received=$(sed -n 's/^traps received: //p' "$log")
  records=$(sed -n 's/^records written: //p' "$log")
  # A run that lost traps ended on the idle timeout: leave those 2 s out.
  [ "$received" -lt "$count" ] && idle=2
  awk -v l="$label" -v s="$start" -v e="$end" -v i="$idle" -v r="$received" -v w="$records" -v n="$count" \
    'BEGIN { t = e - s - i; printf "%-34s %6d of %6d traps arrived, %6d records, %7.3f s: %8.0f traps per second\n", l, r, n, w, t, r / t }'
  echo "    sender: $(cat "$work/$mode.sender")"
  rm -rf "$out"
}

echo "== End to end: snmptrap-style sender -> pelmora traps -> one record file per trap ($count traps)"
end_to_end "informs, window $window" inform "$window"
end_to_end "traps, one burst" trap

echo
echo "== In process: MDSGlobal::snmp_trap"
mkdir -p "$work/inprocess"
PELMORA_COLLECT_DIR="$work/inprocess" "$build/bench/traps_bench_inprocess" "$count"
