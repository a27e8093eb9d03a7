#!/usr/bin/env bash
# Collection benchmark (prints figures; not a pass/fail test).
#
# Generates two simulated Cisco MDS switches with tools/gen_mds_switch.py, the
# large one (256 FC interfaces, 1,024 zones, 512 name-server entries) and the
# demo one, serves both from one snmpsimd on 127.0.0.1 (a free port), and adds
# "delayed" switches: the demo switch behind a UDP relay
# (bench/udp_delay_relay.py) that holds every request 2 ms, and 20 ms
# (BENCH_DELAYS_MS), as a real switch agent takes its time per request. The
# simulator itself spends about as much per variable binding as per request,
# unlike a switch, so the longer delay shows the request count's weight.
# For each switch, side by side:
#   * `pelmora collect` with GETBULK read-ahead off (PELMORA_SNMP_BULK=0) and
#     on, under /usr/bin/time -v: SNMP requests by type (GET, GETNEXT,
#     GETBULK), module requests answered from memory, rows written, wall time,
#     CPU time of pelmora, peak memory (max RSS); whether the two collection
#     files and console outputs are byte for byte the same;
#   * net-snmp's snmpwalk and snmpbulkwalk (-Cr10, its default) of the entry
#     OIDs of the 55 MDS blocks on the same agent. The generator writes
#     exactly the columns the module reads, so these subtrees hold the same
#     columns (the walks read every row; the collection stops at each block's
#     row limit).
# Last it compares: read-ahead on against snmpbulkwalk on the large switch,
# the speed-up on the delayed switch, and the peak memory of the large
# collection against the demo one (the file is streamed and read-ahead keeps
# a bounded window, so it must not grow with the switch).
#
#   bash bench/collect_bench.sh
#
# Environment:
#   PELMORA_BIN        the command-line host (default: BUILD/cli/pelmora, built
#                      first with its module)
#   PELMORA_BUILD_DIR  build directory used when PELMORA_BIN is not set
#                      (default: build)
#   BENCH_INTERFACES, BENCH_ZONES, BENCH_NAME_SERVERS
#                      size of the large switch (default 256, 1024, 512)
#   BENCH_DELAYS_MS    delays per request of the delayed switches (default "2 20")
#   BENCH_SKIP_NETSNMP=1  skip the snmpwalk / snmpbulkwalk comparison
#   BENCH_BULK_REPETITIONS  max-repetitions of snmpbulkwalk (default 10, its own)
#   BENCH_KEEP=1       keep the work directory (data, collection files, logs)
#
# The simulator runs with --v2c-arch and without request logging, so that it
# spends as little time per request as it can; all traffic stays on
# 127.0.0.1, and the simulator and the relay are stopped by their process ids.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

interfaces=${BENCH_INTERFACES:-256}
zones=${BENCH_ZONES:-1024}
name_servers=${BENCH_NAME_SERVERS:-512}
delays=${BENCH_DELAYS_MS:-2 20}
repetitions=${BENCH_BULK_REPETITIONS:-10}

bash scripts/install_packages.sh
# shellcheck source=bench/bench_lib.sh
source bench/bench_lib.sh

# calc EXPRESSION: floating-point arithmetic on numbers (awk is always there).
calc() {
  awk "BEGIN { printf \"%.6f\", $1 }"
}

bench_pelmora collect_bench pelmora pelmora_module
if ! "$pelmora" --help 2>&1 | grep -q PELMORA_STATS; then
  echo "collect_bench: $pelmora prints no SNMP statistics (PELMORA_STATS)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/pelmora-bench.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/data" "$work/cache" "$work/out"
simulator_pid=
relay_pids=()
finish() {
  local relay
  for relay in "${relay_pids[@]}"; do
    kill "$relay" 2>/dev/null || true
    wait "$relay" 2>/dev/null || true
  done
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
    simulator_pid=
  fi
  if [ "${BENCH_KEEP:-0}" = 1 ]; then
    echo "work directory kept: $work"
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

echo "=== generate the switches"
t0=$(date +%s.%N)
python3 tools/gen_mds_switch.py --interfaces "$interfaces" --zones "$zones" --name-servers "$name_servers" \
  -o "$work/data/large.snmprec"
t1=$(date +%s.%N)
python3 tools/gen_mds_switch.py -o "$work/data/demo.snmprec"
chmod -R a+rX "$work/data"
printf 'large: %d records, generated in %.1f s; demo: %d records\n' \
  "$(wc -l <"$work/data/large.snmprec")" "$(calc "$t1 - $t0")" "$(wc -l <"$work/data/demo.snmprec")"

agent=127.0.0.1:$(bench_free_port)
bench_simulator "$work/data" "$work/cache" --agent-udpv4-endpoint="$agent"
echo "=== start snmpsimd on $agent"
t0=$(date +%s.%N)
"${simulator[@]}" >"$work/snmpsimd.out" 2>&1 &
simulator_pid=$!
ready=no
for _ in $(seq 1 600); do
  if ! kill -0 "$simulator_pid" 2>/dev/null; then
    break
  fi
  if snmpget -v2c -c large -t 1 -r 0 "$agent" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1 &&
     snmpget -v2c -c demo -t 1 -r 0 "$agent" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
    ready=yes
    break
  fi
  sleep 0.5
done
if [ $ready != yes ]; then
  echo "snmpsimd did not start; its output:" >&2
  cat "$work/snmpsimd.out" >&2 || true
  exit 1
fi
printf 'simulator ready after %.1f s (it indexes the recordings first)\n' "$(calc "$(date +%s.%N) - $t0")"

declare -A relay_of
for delay in $delays; do
  relay=127.0.0.1:$(bench_free_port)
  python3 bench/udp_delay_relay.py --listen "$relay" --upstream "$agent" --delay-ms "$delay" \
    --lifetime 7200 >"$work/relay-$delay.out" 2>&1 &
  relay_pids+=($!)
  for _ in $(seq 1 50); do
    snmpget -v2c -c demo -t 1 -r 0 "$relay" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1 && break
    sleep 0.2
  done
  relay_of[$delay]=$relay
  echo "delaying relay on $relay ($delay ms per request)"
done

# The entry OIDs of the 55 MDS blocks, as the generator lists them.
mapfile -t entries < <(python3 tools/gen_mds_switch.py --list-blocks | awk '{print $2}')

# time_field FILE LABEL: a value of /usr/bin/time -v output.
time_field() {
  sed -n "s/^[[:space:]]*$2: //p" "$1" | head -n 1
}

# seconds H:MM:SS.ss or M:SS.ss -> seconds
seconds() {
  echo "$1" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}

stat_line() {
  sed -n "s/^SNMP $2: //p" "$1"
}

# Figures of the last run, per label: requests, wall time, peak memory.
declare -A requests_of wall_of rss_of

row() {
  printf '  %-16s %9s %8s %8s %8s %11s %8s %9s %7s %9s\n' "$@"
}

# collect LABEL AGENT COMMUNITY BULK [OPTION...]: one `pelmora collect`, one
# table row. Exit status 4 (incomplete: tables cut at their row limit) keeps
# the file too.
collect() {
  local label=$1 target=$2 community=$3 bulk=$4
  shift 4
  local out=$work/out/$label
  mkdir -p "$out"
  set +e
  /usr/bin/time -v -o "$work/$label.time" env PELMORA_STATS=1 PELMORA_SNMP_BULK="$bulk" \
    "$pelmora" collect "$target" -c "$community" -o "$out" "$@" >"$work/$label.console" 2>"$work/$label.stderr"
  local status=$?
  set -e
  if [ $status -ne 0 ] && [ $status -ne 4 ]; then
    echo "the collection $label failed (exit status $status); its standard error:" >&2
    tail -n 20 "$work/$label.stderr" >&2
    return 1
  fi
  local file
  file=$(sed -n 's/^Collection file: //p' "$work/$label.console" | tail -n 1)
  cp "$file" "$work/$label.xml"
  sed '/^Collection file: /d' "$work/$label.console" >"$work/$label.console-text"
  local stats=$work/$label.stderr
  local wall user sys rss
  wall=$(seconds "$(time_field "$work/$label.time" 'Elapsed (wall clock) time (h:mm:ss or m:ss)')")
  user=$(time_field "$work/$label.time" 'User time (seconds)')
  sys=$(time_field "$work/$label.time" 'System time (seconds)')
  rss=$(time_field "$work/$label.time" 'Maximum resident set size (kbytes)')
  requests_of[$label]=$(stat_line "$stats" 'requests sent')
  wall_of[$label]=$wall
  rss_of[$label]=$rss
  row "read-ahead $( [ "$bulk" = 0 ] && echo off || echo on)${1:+ $1}" "${requests_of[$label]}" \
    "$(stat_line "$stats" 'get requests')" "$(stat_line "$stats" 'getnext requests')" \
    "$(stat_line "$stats" 'getbulk requests')" "$(stat_line "$stats" 'requests answered from memory')" \
    "$(grep -c '<ENTRY ' "$file" || true)" "$wall" "$(printf '%.2f' "$(calc "$user + $sys")")" "$rss"
}

# walk TOOL LABEL AGENT COMMUNITY: one TOOL run per block entry OID; one row of totals.
walk() {
  local tool=$1 label=$2 target=$3 community=$4
  local objects=0 requests=0 wall=0 cpu=0
  local extra=()
  [ "$tool" = snmpbulkwalk ] && extra=(-Cr"$repetitions")
  local oid n t
  for oid in "${entries[@]}"; do
    /usr/bin/time -f '%e %U %S' -o "$work/walk.time" \
      "$tool" -v2c -c "$community" -On -t 10 -r 1 "${extra[@]}" "$target" "$oid" >"$work/walk.out" 2>&1 || true
    # One line per object (hex values may wrap onto lines of their own); an
    # empty subtree shows a single "No Such Object" line.
    n=$(grep '^\.' "$work/walk.out" | grep -vc 'No Such Object\|No Such Instance\|No more variables' || true)
    objects=$((objects + n))
    # Requests: a GETNEXT per object plus the one that leaves the subtree;
    # a GETBULK per max-repetitions objects plus the one that leaves it.
    if [ "$tool" = snmpbulkwalk ]; then
      requests=$((requests + n / repetitions + 1))
    else
      requests=$((requests + n + 1))
    fi
    t=$(tail -n 1 "$work/walk.time")
    wall=$(calc "$wall + $(echo "$t" | cut -d' ' -f1)")
    cpu=$(calc "$cpu + $(echo "$t" | cut -d' ' -f2) + $(echo "$t" | cut -d' ' -f3)")
  done
  requests_of[$label]=$requests
  wall_of[$label]=$(printf '%.2f' "$wall")
  if [ "$tool" = snmpbulkwalk ]; then
    row "$tool" "$requests" - - "$requests" - "$objects obj" "${wall_of[$label]}" "$(printf '%.2f' "$cpu")" -
  else
    row "$tool" "$requests" - "$requests" - - "$objects obj" "${wall_of[$label]}" "$(printf '%.2f' "$cpu")" -
  fi
}

# run_switch NAME AGENT COMMUNITY TITLE [WALKS]: WALKS=no skips net-snmp's walks.
run_switch() {
  local name=$1 target=$2 community=$3 title=$4 walks=${5:-yes}
  echo
  echo "=== $title"
  row "" requests get getnext getbulk "from memory" rows "wall s" "CPU s" "peak kB"
  collect "$name-off" "$target" "$community" 0
  collect "$name-on" "$target" "$community" 1
  if [ "${BENCH_SKIP_NETSNMP:-0}" != 1 ] && [ "$walks" = yes ]; then
    walk snmpwalk "$name-walk" "$target" "$community"
    walk snmpbulkwalk "$name-bulkwalk" "$target" "$community"
  fi
  local same=yes
  cmp -s "$work/$name-off.xml" "$work/$name-on.xml" || same=NO
  cmp -s "$work/$name-off.console-text" "$work/$name-on.console-text" || same=NO
  echo "  collection file and console output the same with read-ahead off and on: $same"
}

run_switch demo "$agent" demo "demo switch (48 FC interfaces, 24 zones, 32 name-server entries)"
run_switch large "$agent" large \
  "large switch ($interfaces FC interfaces, $zones zones, $name_servers name-server entries)"
# The same switch read whole: every row the generator made, written as it
# is read, so memory stays where it was with the row limits.
collect large-whole "$agent" large 1 --no-row-limits
# net-snmp's walks go through the first relay only: at 20 ms a request,
# snmpwalk alone would take minutes.
walks=yes
for delay in $delays; do
  run_switch "delayed$delay" "${relay_of[$delay]}" demo "delayed switch: the demo switch, $delay ms per request" $walks
  walks=no
done

echo
echo "=== comparisons"
if [ "${BENCH_SKIP_NETSNMP:-0}" != 1 ]; then
  printf '  large, read-ahead on vs snmpbulkwalk: %s vs %s requests, %s s vs %s s wall\n' \
    "${requests_of[large-on]}" "${requests_of[large-bulkwalk]}" "${wall_of[large-on]}" "${wall_of[large-bulkwalk]}"
fi
for delay in $delays; do
  printf '  delayed %s ms, read-ahead off / on: %s s / %s s = %.1f times faster\n' "$delay" \
    "${wall_of[delayed$delay-off]}" "${wall_of[delayed$delay-on]}" \
    "$(calc "${wall_of[delayed$delay-off]} / ${wall_of[delayed$delay-on]}")"
done
printf '  peak memory with read-ahead on: demo %s kB, large %s kB (%+.1f %%)\n' \
  "${rss_of[demo-on]}" "${rss_of[large-on]}" "$(calc "(${rss_of[large-on]} - ${rss_of[demo-on]}) * 100 / ${rss_of[demo-on]}")"
printf '  large switch, --no-row-limits: %s rows vs %s with the limits, peak memory %s kB vs %s kB (%+.1f %%)\n' \
  "$(grep -c '<ENTRY ' "$work/large-whole.xml" || true)" "$(grep -c '<ENTRY ' "$work/large-on.xml" || true)" \
  "${rss_of[large-whole]}" "${rss_of[large-on]}" \
  "$(calc "(${rss_of[large-whole]} - ${rss_of[large-on]}) * 100 / ${rss_of[large-on]}")"
printf '  large switch: %.1f times the records of the demo switch\n' \
  "$(calc "$(wc -l <"$work/data/large.snmprec") / $(wc -l <"$work/data/demo.snmprec")")"
