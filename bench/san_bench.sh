#!/usr/bin/env bash
# SAN benchmark (prints figures; not a pass/fail test).
#
# Generates a two-fabric SAN (tools/gen_san.py; default 32 switches per
# fabric, 64 in all, 200 hosts, 20 arrays, 20 zones per host and fabric:
# 4,000 zones per switch, 8,000 alias-resolved zone members per switch,
# over half a million in the run), collects every switch without a network
# (tests/viewer/collect_snmprec) into two runs (the second with a host gone,
# a zone member removed and CRC errors grown), then prints the wall time,
# CPU time and peak memory of `pelmora audit`, `pelmora view RUN` and
# `pelmora diff RUN1 RUN2`, and the time headless Chromium takes to load the
# index page (one start of the browser, with and without the page).
#
#   bash bench/san_bench.sh
#
# Environment:
#   PELMORA_BUILD_DIR  build directory (default: build)
#   BENCH_SWITCHES, BENCH_HOSTS, BENCH_ARRAYS, BENCH_ZONES_PER_HOST
#                      size of the SAN (default 32, 200, 20, 20)
#   BENCH_KEEP=1       keep the work directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. bench/bench_lib.sh
build=${PELMORA_BUILD_DIR:-build}
bench_pelmora san_bench pelmora collect_snmprec
switches=${BENCH_SWITCHES:-32}
hosts=${BENCH_HOSTS:-200}
arrays=${BENCH_ARRAYS:-20}
zones=${BENCH_ZONES_PER_HOST:-20}

work=$(mktemp -d /tmp/pelmora-san-bench.XXXXXX)
cleanup() { if [ "${BENCH_KEEP:-}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT


size=(--switches "$switches" --hosts "$hosts" --arrays "$arrays" --zones-per-host "$zones")
echo "=== generate and collect: $((2 * switches)) switches, $hosts hosts, $arrays arrays"
for run in run1 run2; do
  extra=()
  [ "$run" = run2 ] && extra=(--drop-host 3 --remove-member --crc a1:fc1/1:500)
  python3 tools/gen_san.py -o "$work/$run.rec" "${size[@]}" "${extra[@]}"
  mkdir -p "$work/$run"
  for recording in "$work/$run.rec"/*.snmprec; do
    "$build/tests/viewer/collect_snmprec" "$recording" "$work/$run" >/dev/null 2>&1
  done
done
rows=$(cat "$work/run1"/*.xml | grep -c '<ENTRY ' || true)
members=$(cat "$work/run1"/*.xml | grep -c '<ENTRY [^>]*zoneMemberFormat' || true)
echo "  run: $(ls "$work/run1"/*.xml | wc -l) files, $(( $(cat "$work/run1"/*.xml | wc -c) / 1048576 )) MB, $rows rows, $members zone/alias member rows"

echo "=== commands"
measure "audit (exit 1 expected)" 1 "$pelmora" audit "$work/run2"
measure "audit --json" 1 "$pelmora" audit --json "$work/run2"
echo "  findings: $(grep -c '"check"' "$work/out.txt")"
measure "view RUN (index + pages)" 0 "$pelmora" view "$work/run1"
echo "  index page: $(( $(wc -c <"$work/run1/index.html") / 1024 )) KB"
measure "diff RUN1 RUN2" 1 "$pelmora" diff "$work/run1" "$work/run2"
measure "diff RUN1 RUN1" 0 "$pelmora" diff "$work/run1" "$work/run1"

echo "=== index page in headless Chromium"
chromium=$(command -v chromium || echo /usr/bin/chromium)
flags=(--headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking --disable-component-update
  --disable-sync --user-data-dir="$work/profile")
echo '<!DOCTYPE html><html><body data-ready="1"></body></html>' >"$work/empty.html"
for page in empty.html run1/index.html; do
  start=$(date +%s.%N)
  "$chromium" "${flags[@]}" --dump-dom "file://$work/$page" >"$work/dom.txt" 2>/dev/null
  end=$(date +%s.%N)
  grep -q 'data-ready="1"' "$work/dom.txt" || { echo "  $page: the page's script did not finish" >&2; exit 1; }
  awk -v label="$page" -v a="$start" -v b="$end" 'BEGIN { printf "  %-28s %6.2f s (browser start included)\n", label, b - a }'
done
