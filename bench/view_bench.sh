#!/usr/bin/env bash
# Viewer benchmark (prints figures; not a pass/fail test).
#
# Collects two generated MDS switches without a network (the scripted SNMP
# stand-in of the tests, tests/viewer/collect_snmprec): the demo switch and a
# large one (1,024 FC interfaces, 4,096 zones, 2,048 name-server entries).
# For each collection file it prints its size and rows, then the wall time,
# CPU time and peak memory of `pelmora view` (page), `pelmora view --json`,
# and `pelmora diff` of the file against itself and against a copy with every
# interface's counters changed (no change by default; --all lists them), and
# the size of the page. Then a collection file of 1 GB (BENCH_HUGE_MB),
# generated here and not kept, whose bulk lies in a block the page does not
# show: view's and diff's time and peak memory.
#
#   bash bench/view_bench.sh
#
# Environment:
#   PELMORA_BUILD_DIR  build directory (default: build); pelmora and
#                      collect_snmprec are built there first
#   BENCH_INTERFACES, BENCH_ZONES, BENCH_NAME_SERVERS
#                      size of the large switch (default 1024, 4096, 2048)
#   BENCH_HUGE_MB      size of the generated huge file (default 1024; 0: none)
#   BENCH_KEEP=1       keep the work directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# shellcheck source=bench/bench_lib.sh
source bench/bench_lib.sh
build=${PELMORA_BUILD_DIR:-build}
interfaces=${BENCH_INTERFACES:-1024}
zones=${BENCH_ZONES:-4096}
name_servers=${BENCH_NAME_SERVERS:-2048}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${PELMORA_JOBS:-2}" --target pelmora collect_snmprec >/dev/null
pelmora=$build/cli/pelmora

work=$(mktemp -d /tmp/pelmora-view-bench.XXXXXX)
cleanup() { if [ "${BENCH_KEEP:-}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT

python3 tools/gen_mds_switch.py -o "$work/demo.snmprec"
python3 tools/gen_mds_switch.py --interfaces "$interfaces" --zones "$zones" --name-servers "$name_servers" \
  -o "$work/large.snmprec"


# chromium_load PAGE: wall seconds of a headless Chromium dump of the page.
chromium_dump() {
  local profile
  profile=$(mktemp -d "$work/chromium.XXXXXX")
  local start end
  start=$(date +%s.%N)
  "$chromium" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --window-size=1400,1800 \
    --dump-dom "file://$1" >"$work/dom.html" 2>/dev/null
  end=$(date +%s.%N)
  rm -rf "$profile"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
chromium=$(command -v chromium || true)
chromium_load() {
  if [ -z "$chromium" ]; then
    echo "  Chromium load: chromium not installed"
    return
  fi
  local empty page
  empty=$(chromium_dump "$work/empty.html")
  page=$(chromium_dump "$1")
  local body
  body=$(grep -o '<body[^>]*>' "$work/dom.html" | head -n 1)
  attr() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" <<<"$body"; }
  local headers
  headers=$(grep -o '<th[ >]' "$work/dom.html" | wc -l)
  awk -v p="$page" -v e="$empty" -v setup="$(attr data-setup-ms)" -v height="$(attr data-page-height)" \
    -v sticky="$(attr data-sticky-headers)" -v headers="$headers" -v errors="$(attr data-script-errors)" \
    'BEGIN { printf "  Chromium load: %.2f s (page %.2f s, empty page %.2f s)   script set-up %s ms   height %s px   sticky headers %s of %d   script errors %s\n", p - e, p, e, setup, height, sticky, headers, errors }'
}
echo '<!DOCTYPE html><html><body></body></html>' >"$work/empty.html"

for name in demo large; do
  mkdir -p "$work/$name"
  "$build/tests/viewer/collect_snmprec" "$work/$name.snmprec" "$work/$name" >/dev/null 2>"$work/collect.txt"
  file=$(sed -n 's/^Collection file: //p' "$work/collect.txt")
  echo "=== $name: $(grep -c '<ENTRY ' "$file") rows, $(( $(wc -c <"$file") / 1024 )) KB"
  measure "view (page)" 0 "$pelmora" view "$file" -o "$work/$name/page.html"
  echo "  page: $(( $(wc -c <"$work/$name/page.html") / 1024 )) KB"
  chromium_load "$work/$name/page.html"
  measure "view --json" 0 "$pelmora" view "$file" --json
  measure "diff against itself" 0 "$pelmora" diff "$file" "$file"
  sed -E 's/ifInOctets="[0-9]+"/ifInOctets="1"/' "$file" >"$work/$name/counters.xml"
  measure "diff, counters changed" 0 "$pelmora" diff "$file" "$work/$name/counters.xml"
  measure "diff --all, counters changed" 1 "$pelmora" diff --all "$file" "$work/$name/counters.xml"
  echo "  diff --all: $(tail -n 1 "$work/out.txt")"
done

# A collection file of BENCH_HUGE_MB megabytes (default 1024), generated here
# and removed at the end: the large switch's file with its class-2 frame
# accounting block (counters the page does not show) grown until the file has
# that size. The reader keeps only the blocks the page shows, so view's peak
# memory follows the page, not the file; diff --all keeps every block.
huge_mb=${BENCH_HUGE_MB:-1024}
if [ "$huge_mb" -gt 0 ]; then
  large_file=$(ls "$work"/large/*.xml | grep -v counters.xml | head -n 1)
  huge=$work/huge/huge.xml
  mkdir -p "$work/huge"
  python3 - "$large_file" "$huge" "$huge_mb" <<'PY'
import re
import sys

source, target, megabytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
wanted = megabytes * 1024 * 1024
with open(source, encoding="utf-8") as f:
    lines = f.readlines()
start = next(i for i, line in enumerate(lines) if line.startswith("\t<MDS_C2_ACCOUNTING "))
end = next(i for i in range(start, len(lines)) if lines[i].startswith("\t</MDS_C2_ACCOUNTING>"))
rows = lines[start + 1:end]
rest = lines[end:]
head_size = sum(len(line) for line in lines[:end]) + sum(len(line) for line in rest)
with open(target, "w", encoding="utf-8") as out:
    out.writelines(lines[:end])
    written, n = head_size, 0
    while written < wanted:
        chunk = []
        for row in rows:
            n += 1
            line = re.sub(r'ifIndex="\d+"', 'ifIndex="%d"' % (1000000000 + n), row, count=1)
            chunk.append(line)
            written += len(line)
        out.write("".join(chunk))
    out.writelines(rest)
PY
  echo "=== huge: $(( $(wc -c <"$huge") / 1048576 )) MB, $(grep -c '<ENTRY ' "$huge") rows (grown: class-2 accounting, not shown)"
  measure "view (page)" 0 "$pelmora" view "$huge" -o "$work/huge/page.html"
  echo "  page: $(( $(wc -c <"$work/huge/page.html") / 1024 )) KB"
  measure "view --json" 0 "$pelmora" view "$huge" --json
  measure "diff against the large file" 0 "$pelmora" diff "$large_file" "$huge"
  rm -f "$huge"
fi
