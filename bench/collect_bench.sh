#!/usr/bin/env bash
# Collection benchmark (prints figures; not a pass/fail test).
#
# Generates two simulated Cisco MDS switches with tools/gen_mds_switch.py, the
# large one (1,024 FC interfaces, 4,096 zones, 2,048 name-server entries) and
# the demo one, serves both from one snmpsimd on 127.0.0.1 (a free port), and
# for each switch:
#   * runs `pelmora collect` under /usr/bin/time -v and prints the SNMP
#     requests sent, the rows written (<ENTRY elements), wall time, CPU time of
#     the pelmora process, CPU per request and peak memory (max RSS);
#   * walks the entry OIDs of the 55 MDS blocks with net-snmp's snmpwalk and
#     snmpbulkwalk on the same simulator. The generator writes exactly the
#     columns the module reads, so these subtrees hold the same columns (the
#     walks read every row; the collection stops at each block's row limit).
# Last it compares the peak memory of the two collections: the collection file
# is streamed, so it must not grow with the size of the switch.
#
#   bash bench/collect_bench.sh
#
# Environment:
#   PELMORA_BIN        the command-line host (default: BUILD/cli/pelmora, built
#                      first with its module)
#   PELMORA_BUILD_DIR  build directory used when PELMORA_BIN is not set
#                      (default: build)
#   BENCH_INTERFACES, BENCH_ZONES, BENCH_NAME_SERVERS
#                      size of the large switch (default 1024, 4096, 2048)
#   BENCH_SKIP_NETSNMP=1  skip the snmpwalk / snmpbulkwalk comparison
#   BENCH_BULK_REPETITIONS  max-repetitions of snmpbulkwalk (default 10, its own)
#   BENCH_KEEP=1       keep the work directory (data, collection files, logs)
#
# The simulator runs with --v2c-arch and without request logging, so that it
# spends as little time per request as it can; all traffic stays on
# 127.0.0.1 and the simulator is stopped by its process id.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

interfaces=${BENCH_INTERFACES:-1024}
zones=${BENCH_ZONES:-4096}
name_servers=${BENCH_NAME_SERVERS:-2048}
repetitions=${BENCH_BULK_REPETITIONS:-10}

bash scripts/install_packages.sh

# calc EXPRESSION: floating-point arithmetic on numbers (awk is always there).
calc() {
  awk "BEGIN { printf \"%.6f\", $1 }"
}

if [ -n "${PELMORA_BIN:-}" ]; then
  pelmora=$PELMORA_BIN
else
  build=${PELMORA_BUILD_DIR:-build}
  echo "=== build ($build)"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
  fi
  cmake --build "$build" -j "${PELMORA_JOBS:-2}" --target pelmora pelmora_module >/dev/null
  pelmora=$build/cli/pelmora
fi
if [ ! -x "$pelmora" ]; then
  echo "collect_bench: no command-line host at $pelmora" >&2
  exit 1
fi
# Request counts come from the host's own statistics when it has them,
# otherwise from the simulator's log (one line per variable binding it served).
if "$pelmora" --help 2>&1 | grep -q PELMORA_STATS; then
  count_from=host
else
  count_from=simulator
fi

work=$(mktemp -d /tmp/pelmora-bench.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/data" "$work/cache" "$work/out"
simulator_pid=
finish() {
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

port=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
agent=127.0.0.1:$port

if [ $count_from = host ]; then
  logging=null
else
  logging=file:$work/snmpsimd.log
  touch "$work/snmpsimd.log"
fi
simulator=(snmpsimd --v2c-arch --data-dir="$work/data" --cache-dir="$work/cache"
           --agent-udpv4-endpoint="$agent" --logging-method="$logging")
if [ "$(id -u)" -eq 0 ]; then
  # snmpsimd drops root rights: nobody must write its cache (and log).
  chown nobody:nogroup "$work/cache"
  [ $count_from = host ] || chown nobody:nogroup "$work/snmpsimd.log"
  simulator+=(--process-user=nobody --process-group=nogroup)
fi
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

# The entry OIDs of the 55 MDS blocks, as the generator lists them.
mapfile -t entries < <(python3 tools/gen_mds_switch.py --list-blocks | awk '{print $2}')

simulator_lines() {
  if [ $count_from = simulator ]; then grep -c 'Request var-binds' "$work/snmpsimd.log" || true; else echo 0; fi
}

# time_field FILE LABEL: a value of /usr/bin/time -v output.
time_field() {
  sed -n "s/^[[:space:]]*$2: //p" "$1" | head -n 1
}

# seconds H:MM:SS.ss or M:SS.ss -> seconds
seconds() {
  echo "$1" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}

declare -A peak_rss

collect() {
  local community=$1
  local out=$work/out/$community
  mkdir -p "$out"
  local before
  before=$(simulator_lines)
  echo "--- pelmora collect $agent -c $community"
  set +e
  /usr/bin/time -v -o "$work/$community.time" env PELMORA_STATS=1 \
    "$pelmora" collect "$agent" -c "$community" -o "$out" >"$work/$community.console" 2>"$work/$community.stderr"
  local status=$?
  set -e
  if [ $status -ne 0 ]; then
    echo "the collection failed (exit status $status); its standard error:" >&2
    tail -n 20 "$work/$community.stderr" >&2
    return 1
  fi
  local file
  file=$(sed -n 's/^Collection file: //p' "$work/$community.console" | tail -n 1)
  local rows
  rows=$(grep -c '<ENTRY ' "$file" || true)
  local requests gets nexts note=""
  if [ $count_from = host ]; then
    requests=$(sed -n 's/^SNMP requests sent: //p' "$work/$community.stderr")
    gets=$(sed -n 's/^SNMP get requests: //p' "$work/$community.stderr")
    nexts=$(sed -n 's/^SNMP getnext requests: //p' "$work/$community.stderr")
    note=" (get $gets, getnext $nexts)"
  else
    requests=$(( $(simulator_lines) - before ))
    note=" (variable bindings served, counted by the simulator)"
  fi
  local wall user sys rss
  wall=$(seconds "$(time_field "$work/$community.time" 'Elapsed (wall clock) time (h:mm:ss or m:ss)')")
  user=$(time_field "$work/$community.time" 'User time (seconds)')
  sys=$(time_field "$work/$community.time" 'System time (seconds)')
  rss=$(time_field "$work/$community.time" 'Maximum resident set size (kbytes)')
  peak_rss[$community]=$rss
  local cpu
  cpu=$(printf '%.2f' "$(calc "$user + $sys")")
  printf '  SNMP requests sent     %s%s\n' "$requests" "$note"
  printf '  rows written           %s\n' "$rows"
  printf '  wall time              %s s\n' "$wall"
  printf '  CPU time (pelmora)     %s s (user %s s, system %s s)\n' "$cpu" "$user" "$sys"
  if [ "${requests:-0}" -gt 0 ]; then
    printf '  CPU per request        %.1f us\n' "$(calc "$cpu * 1000000 / $requests")"
  fi
  printf '  peak memory (max RSS)  %s kB\n' "$rss"
  printf '  collection file        %s bytes, %s\n' "$(wc -c <"$file")" \
    "$(xmllint --noout "$file" 2>/dev/null && echo well-formed || echo NOT well-formed)"
  printf '  failed blocks          %s\n' "$(sed -n 's/.*<MDS_FAILED_BLOCKS blocks="\([^"]*\)".*/\1/p' "$file")"
}

# walk TOOL COMMUNITY: one TOOL run per block entry OID; totals.
walk() {
  local tool=$1 community=$2
  local objects=0 requests=0 wall=0 cpu=0
  local extra=()
  [ "$tool" = snmpbulkwalk ] && extra=(-Cr"$repetitions")
  local oid n t
  for oid in "${entries[@]}"; do
    /usr/bin/time -f '%e %U %S' -o "$work/walk.time" \
      "$tool" -v2c -c "$community" -On -t 10 -r 1 "${extra[@]}" "$agent" "$oid" >"$work/walk.out" 2>&1 || true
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
  printf '  %-13s %7d objects  %7d requests  wall %8.2f s  CPU %6.2f s\n' "$tool" "$objects" "$requests" "$wall" "$cpu"
}

run_switch() {
  local community=$1 title=$2
  echo
  echo "=== $title"
  collect "$community"
  if [ "${BENCH_SKIP_NETSNMP:-0}" != 1 ]; then
    echo "--- net-snmp over the same ${#entries[@]} table subtrees (-v2c, same simulator)"
    walk snmpwalk "$community"
    walk snmpbulkwalk "$community"
  fi
}

run_switch demo "demo switch (48 FC interfaces, 24 zones, 32 name-server entries)"
run_switch large "large switch ($interfaces FC interfaces, $zones zones, $name_servers name-server entries)"

echo
echo "=== peak memory of pelmora collect"
printf '  demo   %s kB\n  large  %s kB\n' "${peak_rss[demo]}" "${peak_rss[large]}"
printf '  growth %s kB for a switch with %.1f times the records\n' \
  "$(( ${peak_rss[large]} - ${peak_rss[demo]} ))" \
  "$(calc "$(wc -l <"$work/data/large.snmprec") / $(wc -l <"$work/data/demo.snmprec")")"
