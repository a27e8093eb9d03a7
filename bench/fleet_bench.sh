#!/usr/bin/env bash
# Fleet benchmark (prints figures; not a pass/fail test).
#
# Serves 64 simulated switches on loopback from several snmpsimd processes
# (each switch a community of its own): generated Cisco MDS switches of three
# sizes, a generated FC-management agent and the recordings of real NX-OS
# switches in ../shared/recordings, in a fixed mix. Each switch is reached
# through a relay that delays every answer by BENCH_DELAY_MS (default 2 ms),
# as a switch's agent and the network take time to answer; 0 collects from
# the simulators directly. Then collects them all with `pelmora fleet` at
# each -j setting (default 1, 8, 32) and prints, per setting: wall time,
# speed-up over the first setting, switches collected and failed, SNMP
# requests and rows in total, the CPU time of the fleet and its workers (and
# per request), the peak memory of the whole run (the fleet process and all
# its workers, sampled every 0.2 s) and of the largest single process.
#
# On a 2-core machine the simulators (Python) take most of the CPU: with no
# delay the run measures them, not the fleet; the CPU per request of the
# fleet's own processes is the figure that tells how many switches one
# machine can collect at once against real switches.
#
#   bash bench/fleet_bench.sh
#
# Environment:
#   PELMORA_BIN         the command-line host (default: BUILD/cli/pelmora, built first)
#   PELMORA_BUILD_DIR   build directory used when PELMORA_BIN is not set (default: build)
#   BENCH_SWITCHES      number of switches (default 64)
#   BENCH_SIMULATORS    snmpsimd processes (default 4)
#   BENCH_JOBS          the -j settings (default "1 8 32")
#   BENCH_DELAY_MS      delay of each answer through the relays (default 2; 0: no relays)
#   BENCH_KEEP=1        keep the work directory (recordings, collection files, logs)
#
# Every simulator listens on 127.0.0.1 on a free port and is stopped by its
# process id at the end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD
recordings=$repo/../shared/recordings

switch_count=${BENCH_SWITCHES:-64}
simulator_count=${BENCH_SIMULATORS:-4}
job_settings=${BENCH_JOBS:-"1 8 32"}
delay_ms=${BENCH_DELAY_MS:-2}

bash scripts/install_packages.sh
# shellcheck source=bench/bench_lib.sh
source bench/bench_lib.sh

calc() {
  awk "BEGIN { printf \"%.2f\", $1 }"
}

bench_pelmora fleet_bench pelmora pelmora_module fleet_bench_relay
relay=${BENCH_RELAY:-$(dirname "$pelmora")/../bench/fleet_bench_relay}

work=$(mktemp -d /tmp/pelmora-fleet-bench.XXXXXX)
chmod 755 "$work"
simulator_pids=()
sampler_pid=
relay_pid=
finish() {
  if [ -n "$sampler_pid" ]; then kill "$sampler_pid" 2>/dev/null || true; fi
  if [ -n "$relay_pid" ]; then kill "$relay_pid" 2>/dev/null || true; fi
  for pid in "${simulator_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ "${BENCH_KEEP:-0}" = 1 ]; then
    echo "work directory kept: $work"
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

# The kinds of switch, taken in turn: generated MDS switches (small, the demo
# size, a larger one) and recordings of real switches.
echo "=== the switches"
mkdir -p "$work/kinds"
python3 tools/gen_mds_switch.py --interfaces 8 --zones 6 --name-servers 4 --sys-name mds-small -o "$work/kinds/mds-small.snmprec"
python3 tools/gen_mds_switch.py --sys-name mds-demo -o "$work/kinds/mds-demo.snmprec"
python3 tools/gen_mds_switch.py --interfaces 96 --zones 96 --name-servers 64 --sys-name mds-medium \
  -o "$work/kinds/mds-medium.snmprec"
python3 tools/gen_duz_agent.py -o "$work/kinds/fc-agent.snmprec"
kinds=(mds-small mds-demo mds-medium fc-agent)
for name in nexus-5548up nexus-5020-a nexus-5020-b; do
  if [ -f "$recordings/$name.snmprec" ]; then
    cp "$recordings/$name.snmprec" "$work/kinds/"
    kinds+=("$name")
  else
    echo "(no recording $recordings/$name.snmprec; left out of the mix)"
  fi
done
for kind in "${kinds[@]}"; do
  printf '  %-18s %8d records\n' "$kind" "$(wc -l <"$work/kinds/$kind.snmprec")"
done

# Switch i is community swNN-KIND of simulator i % simulator_count, at an
# address of its own, 127.0.X.Y on that simulator's port (a simulator listens
# on every address of its switches): one address per switch, as in a real
# estate, where the inventory would fold two lines of one address into one.
# Each is a copy of its kind with a switch WWN of its own (the value of the
# probe object), or the fleet would keep one file per kind: one switch
# reached under many addresses.
declare -a ports endpoints
for s in $(seq 0 $((simulator_count - 1))); do
  mkdir -p "$work/sim$s/data" "$work/sim$s/cache"
  ports[$s]=$(bench_free_port)
  endpoints[$s]=
done
: >"$work/inventory"
for i in $(seq 0 $((switch_count - 1))); do
  kind=${kinds[$((i % ${#kinds[@]}))]}
  s=$((i % simulator_count))
  community=$(printf 'sw%02d-%s' "$i" "$kind")
  address=127.0.$(((i + 2) / 250)).$(((i + 2) % 250 + 1)):${ports[$s]}
  sed -E "s/^(1\.3\.6\.1\.4\.1\.(9\.9\.289\.1\.1\.1\.0|1663\.1\.3\.10\.1\.1\.3\.1\.1)\|4x\|)[0-9a-fA-F]{16}/\1$(printf '2000000dec%06x' "$i")/" \
    "$work/kinds/$kind.snmprec" >"$work/sim$s/data/$community.snmprec"
  endpoints[$s]+=" --agent-udpv4-endpoint=$address"
  echo "$address $community" >>"$work/inventory"
done

echo "=== start $simulator_count simulators"
t0=$(date +%s.%N)
for s in $(seq 0 $((simulator_count - 1))); do
  # shellcheck disable=SC2086  # one word per endpoint option
  bench_simulator "$work/sim$s/data" "$work/sim$s/cache" ${endpoints[$s]}
  "${simulator[@]}" >"$work/sim$s.out" 2>&1 &
  simulator_pids+=($!)
done
chmod -R a+rX "$work/kinds" "$work"/sim*/data
# Ready when every switch answers (the simulators index their data first).
while read -r address community; do
  for _ in $(seq 1 600); do
    if snmpget -v2c -c "$community" -t 1 -r 0 "$address" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
      continue 2
    fi
    sleep 0.5
  done
  echo "switch $address $community does not answer; simulator output:" >&2
  cat "$work"/sim*.out >&2
  exit 1
done <"$work/inventory"
printf 'simulators ready after %.1f s\n' "$(calc "$(date +%s.%N) - $t0")"

if [ "$delay_ms" != 0 ]; then
  echo "=== relays: every answer delayed by $delay_ms ms"
  mapfile -t addresses < <(awk '{ print $1 }' "$work/inventory")
  "$relay" "$delay_ms" "${addresses[@]}" >"$work/relay-ports" &
  relay_pid=$!
  for _ in $(seq 1 100); do
    [ "$(wc -l <"$work/relay-ports")" -ge "$switch_count" ] && break
    sleep 0.1
  done
  paste -d ' ' <(sed 's/^/127.0.0.1:/' "$work/relay-ports") <(awk '{ print $2 }' "$work/inventory") \
    >"$work/inventory.relayed"
  mv "$work/inventory.relayed" "$work/inventory"
fi

# descendants PID: PID and every process below it, one per line (from /proc).
descendants() {
  local pid child
  echo "$1"
  for pid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    for child in $(descendants "$pid"); do echo "$child"; done
  done
}

# peak_tree PID OUTFILE: samples the resident memory of PID and every
# process below it every 0.2 s until PID ends; writes the largest sum (kB).
peak_tree() {
  local root=$1 out=$2 peak=0 sum pid
  while kill -0 "$root" 2>/dev/null; do
    sum=0
    for pid in $(descendants "$root"); do
      sum=$((sum + $(awk '/^VmRSS:/ { print $2 }' /proc/"$pid"/status 2>/dev/null || echo 0) + 0))
    done
    if [ "$sum" -gt "$peak" ]; then peak=$sum; fi
    sleep 0.2
  done
  echo "$peak" >"$out"
}

declare -A wall
echo "=== collect $switch_count switches"
printf '%-4s %9s %9s %10s %7s %9s %8s %8s %10s %10s %9s\n' \
  "-j" "wall (s)" "speed-up" "collected" "failed" "requests" "rows" "CPU (s)" "CPU/req ms" "peak (MB)" "max 1 (MB)"
for jobs in $job_settings; do
  out=$work/out-j$jobs
  t0=$(date +%s.%N)
  set +e
  /usr/bin/time -v -o "$work/time-j$jobs" "$pelmora" fleet "$work/inventory" -o "$out" -j "$jobs" \
    >"$work/fleet-j$jobs.out" 2>"$work/fleet-j$jobs.err" &
  fleet_pid=$!
  peak_tree "$fleet_pid" "$work/peak-j$jobs" &
  sampler_pid=$!
  wait "$fleet_pid"
  status=$?
  wait "$sampler_pid" 2>/dev/null
  sampler_pid=
  set -e
  wall[$jobs]=$(calc "$(date +%s.%N) - $t0")
  summary=$(grep -E '^[0-9]+ switch(es)?: ' "$work/fleet-j$jobs.out" || echo "no summary (exit status $status)")
  collected=$(echo "$summary" | sed -n 's/.*: \([0-9]*\) collected.*/\1/p')
  failed=$(echo "$summary" | sed -n 's/.*collected, \([0-9]*\) failed.*/\1/p')
  read -r requests rows < <(awk -F'\t' 'NR > 1 { r += $5; w += $6 } END { print r + 0, w + 0 }' \
    "$out/fleet-summary.tsv" 2>/dev/null || echo "? ?")
  largest=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time-j$jobs")
  user=$(sed -n 's/^[[:space:]]*User time (seconds): //p' "$work/time-j$jobs")
  sys=$(sed -n 's/^[[:space:]]*System time (seconds): //p' "$work/time-j$jobs")
  cpu=$(calc "${user:-0} + ${sys:-0}")
  printf '%-4s %9s %9s %10s %7s %9s %8s %8s %10s %10s %9s\n' "$jobs" "${wall[$jobs]}" \
    "$(calc "${wall[${job_settings%% *}]} / ${wall[$jobs]}")" "${collected:-?}" "${failed:-?}" "$requests" "$rows" \
    "$cpu" "$(calc "$cpu * 1000 / ($requests > 0 ? $requests : 1)")" \
    "$(calc "$(cat "$work/peak-j$jobs") / 1024")" "$(calc "${largest:-0} / 1024")"
done
echo
echo "speed-up is over the first setting (-j ${job_settings%% *}); CPU is that of the fleet and its workers"
echo "(not the simulators'); peak is the whole run's, max 1 the largest single process."
echo "The summary of the last run:"
sed -n '/^SWITCH /,$p' "$work/fleet-j${job_settings##* }.out" | cut -c1-110 | head -n $((switch_count + 3))
