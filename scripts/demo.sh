#!/usr/bin/env bash
# The module's main job on a simulated switch: installs what is missing,
# builds, generates a simulated Cisco MDS switch (tools/gen_mds_switch.py),
# serves it with snmpsimd on 127.0.0.1 on a free port, runs
# `pelmora collect` against it, shows the console output and the collection
# file's path, checks the file with xmllint, ends by writing the view page
# of the collection (`pelmora view`) and printing its path, and stops the
# simulator by its process id.
#
#   bash scripts/demo.sh                        # the file goes to out/demo/
#   bash scripts/demo.sh --recording FILE       # serve FILE (.snmprec) instead
#   PELMORA_DEMO_OUT=DIR bash scripts/demo.sh
#   PELMORA_BUILD_DIR=DIR bash scripts/demo.sh  # build elsewhere than build/
set -euo pipefail
recording=
if [ $# -ge 2 ] && [ "$1" = --recording ]; then
  recording=$(realpath "$2")
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/demo.sh [--recording FILE.snmprec]" >&2
  exit 2
fi
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

bash scripts/install_packages.sh

build=${PELMORA_BUILD_DIR:-build}
echo "=== build in $build"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${PELMORA_JOBS:-2}" --target pelmora pelmora_module

community=demo
work=$(mktemp -d /tmp/pelmora-demo.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/data" "$work/cache"
simulator_pid=
stop_simulator() {
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
    simulator_pid=
  fi
  rm -rf "$work"
}
trap stop_simulator EXIT

if [ -n "$recording" ]; then
  echo "=== serve $recording"
  cp "$recording" "$work/data/$community.snmprec"
else
  echo "=== generate the simulated MDS switch"
  python3 tools/gen_mds_switch.py -o "$work/data/$community.snmprec"
fi
chmod -R a+rX "$work/data"

# A UDP port of 127.0.0.1 that is free right now.
port=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')

simulator=(snmpsimd --data-dir="$work/data" --cache-dir="$work/cache"
           --agent-udpv4-endpoint="127.0.0.1:$port" --logging-method="file:$work/snmpsimd.log")
if [ "$(id -u)" -eq 0 ]; then
  # snmpsimd refuses to keep root rights: it runs as nobody, which must be
  # able to write its cache and read the data.
  chown nobody:nogroup "$work/cache"
  touch "$work/snmpsimd.log" && chown nobody:nogroup "$work/snmpsimd.log"
  simulator+=(--process-user=nobody --process-group=nogroup)
fi

echo "=== start snmpsimd on 127.0.0.1:$port"
"${simulator[@]}" >"$work/snmpsimd.out" 2>&1 &
simulator_pid=$!
ready=no
for _ in $(seq 1 120); do
  if ! kill -0 "$simulator_pid" 2>/dev/null; then
    break
  fi
  if snmpget -v2c -c "$community" -t 1 -r 0 -Oqv "127.0.0.1:$port" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
    ready=yes
    break
  fi
  sleep 0.5
done
if [ $ready != yes ]; then
  echo "snmpsimd did not start; its output:" >&2
  cat "$work/snmpsimd.out" "$work/snmpsimd.log" >&2 || true
  exit 1
fi

out=${PELMORA_DEMO_OUT:-$repo/out/demo}
mkdir -p "$out"
echo "=== pelmora collect 127.0.0.1:$port -c $community -o $out"
set +e
"$build/cli/pelmora" collect "127.0.0.1:$port" -c "$community" -o "$out" | tee "$work/console.txt"
result=${PIPESTATUS[0]}
set -e
# 4: the file is kept but incomplete. The generated switch holds one table
# longer than its row limit on purpose, so its collection says so (the line
# above names the table; --no-row-limits reads it whole).
if [ "$result" -eq 4 ]; then
  echo "=== the collection is incomplete (exit status 4): the file is kept, the line above says what is missing"
elif [ "$result" -ne 0 ]; then
  echo "=== the collection failed (exit status $result)" >&2
  exit "$result"
fi

file=$(sed -n 's/^Collection file: //p' "$work/console.txt" | tail -n 1)
echo "=== check $file with xmllint"
xmllint --noout "$file"
echo "well-formed: $(grep -c '<ENTRY ' "$file") rows, $(wc -c <"$file") bytes"
echo "=== collection file: $file"

# The readable page of the collection, beside it (FILE.html).
echo "=== pelmora view $file"
"$build/cli/pelmora" view "$file" | tee "$work/view.txt"
page=$(sed -n 's/^View page: //p' "$work/view.txt")
echo "=== view page: $page"
