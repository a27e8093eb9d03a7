#!/usr/bin/env bash
# Trap benchmark (prints figures; not a pass/fail test).
#
# 1. In process, in one folder: bare files of a record's size created,
#    written and renamed (the limit a record file cannot beat), then
#    MDSGlobal::snmp_trap calls per second with real record files
#    (traps_bench_inprocess).
# 2. End to end, sustained: `pelmora traps` (default settings) listens on
#    127.0.0.1 (a free port) and writes one record per linkDown trap;
#    traps_bench_sender sends SNMPv2c informs with a window of unanswered
#    ones (the listener answers an inform once its record is written, and
#    leaves one it had to drop unanswered, so the sender sends it again): nothing is
#    lost, and the rate is what the listener sustains end to end: traps /
#    time from the first send to the listener's stop after converting the
#    last one. 1 and 2 run in turns (BENCH_ROUNDS) and each
#    sustained rate is shown as a share of the in-process rate just before.
# 3. Bursts: 20,000 and 100,000 plain SNMPv2c traps sent as fast as 4
#    parallel sender processes can; the listener's counts: received, dropped
#    by the kernel, dropped by the listener, records written (and the files
#    in the folder).
# 4. SNMPv3 flood: with a credentials file, BENCH_FLOOD traps naming one of
#    its users from as many invented engine IDs (digests that fail), then one
#    valid trap from a new engine (snmpv3_engine_flood.py): the time until
#    that trap's record, and the listener's counts.
#
#   bash bench/traps_bench.sh
#
# Environment:
#   PELMORA_BUILD_DIR  build directory (default: build); the targets are built
#   BENCH_TRAPS        traps of the in-process and sustained runs (default 20000)
#   BENCH_BURSTS       burst sizes (default "20000 100000")
#   BENCH_SENDERS      parallel senders of a burst (default 4)
#   BENCH_WINDOW       informs in flight (default 256)
#   BENCH_ROUNDS       rounds of in-process + sustained runs (default 3)
#   BENCH_FLOOD        invented engine IDs of the SNMPv3 flood (default 5000; 0: none)
#   BENCH_DIR          folder for the work files (default: a new one in /tmp)
#   BENCH_KEEP=1       keep the work directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD
build=${PELMORA_BUILD_DIR:-build}
count=${BENCH_TRAPS:-20000}
bursts=${BENCH_BURSTS:-20000 100000}
senders=${BENCH_SENDERS:-4}
window=${BENCH_WINDOW:-256}
rounds=${BENCH_ROUNDS:-3}
flood=${BENCH_FLOOD:-5000}
idle_stop=10

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j2 pelmora traps_bench_sender traps_bench_inprocess >/dev/null

if [ -n "${BENCH_DIR:-}" ]; then
  mkdir -p "$BENCH_DIR"
  work=$(mktemp -d "$BENCH_DIR/pelmora-traps-bench-XXXXXX")
else
  work=$(mktemp -d /tmp/pelmora-traps-bench-XXXXXX)
fi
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
count_of() { sed -n "s/^$1: //p" "$2" | tail -1; }

# Starts the listener writing into $1, stopping at $2 traps or after $idle_stop
# s without a datagram (long enough for a sender that starts slowly on a
# busy machine); sets listener_pid and address.
start_listener() {
  local out=$1 n=$2 log=$1.listener
  mkdir -p "$out"
  # /usr/bin/time notes the listener's processor time; the listener ends by
  # itself (count or idle timeout).
  /usr/bin/time -f '%U %S' -o "$log.time" \
    "$build/cli/pelmora" traps --listen udp:127.0.0.1:0 -o "$out" --count "$n" --timeout "$idle_stop" >"$log" 2>"$log.err" &
  listener_pid=$!
  local tries=0
  until grep -q '^listening on ' "$log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$listener_pid" 2>/dev/null; then
      echo "listener did not start:"; cat "$log.err"; exit 1
    fi
    sleep 0.05
  done
  address=$(sed -n 's/^listening on //p' "$log")
}

# One in-process run; prints its lines and sets inprocess_rate (linkDown).
in_process() {
  mkdir -p "$work/inprocess"
  PELMORA_COLLECT_DIR="$work/inprocess" "$build/bench/traps_bench_inprocess" "$count" >"$work/inprocess.txt"
  sed 's/^/    /' "$work/inprocess.txt"
  inprocess_rate=$(awk '/^linkDown/ { for (i = 1; i <= NF; ++i) if ($i == "calls" && $(i+1) == "per") print $(i-1) }' \
    "$work/inprocess.txt")
  inprocess_cpu=$(sed -n 's/^linkDown.*, \([0-9.]*\) us of CPU.*/\1/p' "$work/inprocess.txt")
  rm -rf "$work/inprocess"
}

# One sustained end-to-end run; prints its line and sets sustained_rate.
sustained() {
  local out="$work/sustained"
  start_listener "$out" "$count"
  local start end
  start=$(now)
  "$build/bench/traps_bench_sender" "$address" "$count" inform "$window" >"$work/sustained.sender" || true
  wait "$listener_pid" || true
  end=$(now)
  listener_pid=
  local received records idle=0
  received=$(count_of "traps received" "$out.listener")
  records=$(count_of "records written" "$out.listener")
  [ "$received" -lt "$count" ] && idle=$idle_stop
  sustained_rate=$(awk -v s="$start" -v e="$end" -v i="$idle" -v r="$received" 'BEGIN { printf "%.0f", r / (e - s - i) }')
  sustained_cpu=$(awk -v r="$received" '{ printf "%.1f", ($1 + $2) * 1e6 / r }' "$out.listener.time")
  printf '    end to end: %6d of %6d traps, %6d records: %8d traps per second, %s us of CPU per trap in the listener\n' \
    "$received" "$count" "$records" "$sustained_rate" "$sustained_cpu"
  echo "      sender: $(cat "$work/sustained.sender")"
  rm -rf "$out"
}

# The machine is shared: the two rates are measured in turns, and each
# sustained rate is compared with the in-process rate measured just before.
echo "== In process (one folder; folder $work) and end to end, sustained (informs, window $window -> pelmora traps"
echo "   -> one record file per trap), $count traps each, $rounds rounds"
ratios=()
for round in $(seq 1 "$rounds"); do
  echo "  round $round"
  in_process
  sustained
  ratio=$(awk -v s="$sustained_rate" -v p="$inprocess_rate" 'BEGIN { printf "%.0f", 100 * s / p }')
  ratios+=("$ratio")
  echo "    sustained end to end = $ratio % of in process ($sustained_rate / $inprocess_rate traps per second);" \
    "CPU per trap $sustained_cpu us against $inprocess_cpu us"
done
echo "  sustained / in process per round: ${ratios[*]} (%); median $(printf '%s\n' "${ratios[@]}" | sort -n | \
  awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }') %"

echo
echo "== Bursts: plain v2c traps from $senders parallel senders, as fast as they can; listener defaults"
printf '%8s %8s %9s %14s %16s %9s %7s %9s %s\n' traps sent received "kernel drops" "listener drops" records files seconds \
  "records/s"
for burst in $bursts; do
  out="$work/burst-$burst"
  start_listener "$out" "$burst"
  per=$((burst / senders))
  start=$(now)
  pids=()
  for i in $(seq 1 "$senders"); do
    n=$per
    [ "$i" -eq "$senders" ] && n=$((burst - per * (senders - 1)))
    "$build/bench/traps_bench_sender" "$address" "$n" trap >"$out.sender$i" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  wait "$listener_pid" || true
  end=$(now)
  listener_pid=
  sent=$(cat "$out".sender* | sed -n 's/^sent \([0-9]*\) traps.*/\1/p' | awk '{ s += $1 } END { print s }')
  log="$out.listener"
  received=$(count_of "datagrams received" "$log")
  records=$(count_of "records written" "$log")
  idle=0
  [ "$(count_of "traps received" "$log")" -lt "$burst" ] && idle=$idle_stop
  files=$(find "$out" -maxdepth 1 -name 'cisco_*.xml' | wc -l)
  awk -v b="$burst" -v s="$sent" -v r="$received" -v k="$(count_of "datagrams dropped by the kernel" "$log")" \
    -v l="$(count_of "datagrams dropped by the listener" "$log")" -v w="$records" -v f="$files" \
    -v t0="$start" -v t1="$end" -v i="$idle" \
    'BEGIN { t = t1 - t0 - i; printf "%8d %8d %9d %14d %16d %9d %7d %9.3f %9.0f\n", b, s, r, k, l, w, f, t, w / t }'
  rm -rf "$out"
done

if [ "$flood" -gt 0 ]; then
  echo
  echo "== SNMPv3: $flood traps from invented engine IDs (a user of the credentials file, digests that fail), then a"
  echo "   valid trap from an engine never seen before"
  v3="$work/v3"
  mkdir -p "$v3/records"
  passphrase="bench-$$-$RANDOM$RANDOM"
  printf '[bench]\nuser = bench\nauth_protocol = SHA-256\nauth_passphrase = %s\npriv_protocol = AES-128\npriv_passphrase = %s\n' \
    "$passphrase" "$passphrase" >"$v3/credentials"
  chmod 600 "$v3/credentials"
  printf 'defSecurityName bench\ndefSecurityLevel authPriv\ndefAuthType SHA-256\ndefAuthPassphrase %s\ndefPrivType AES\ndefPrivPassphrase %s\n' \
    "$passphrase" "$passphrase" >"$v3/snmp.conf"
  log="$v3/listener"
  PELMORA_SNMP_CREDENTIALS="$v3/credentials" "$build/cli/pelmora" traps --listen udp:127.0.0.1:0 -o "$v3/records" \
    --timeout 300 -v >"$log" 2>"$log.err" &
  listener_pid=$!
  tries=0
  until grep -q '^listening on ' "$log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$listener_pid" 2>/dev/null; then
      echo "listener did not start:"; cat "$log.err"; exit 1
    fi
    sleep 0.05
  done
  port=$(sed -n 's/^listening on udp:127.0.0.1://p' "$log")
  echo "  $(python3 "$repo/bench/snmpv3_engine_flood.py" --port "$port" --count "$flood" --conf "$v3" --log "$log" || true)"
  kill -TERM "$listener_pid"
  wait "$listener_pid" || true
  listener_pid=
  echo "  listener: $(count_of "records written" "$log") records, $(count_of "unparsable datagrams" "$log") unparsable," \
    "$(count_of "datagrams dropped by the kernel" "$log") dropped by the kernel"
fi
