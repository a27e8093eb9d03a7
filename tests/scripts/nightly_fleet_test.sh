#!/usr/bin/env bash
# The nightly collection of pelmora-fleet.service (packaging/pelmora-nightly)
# run three times against two simulated switches, keeping two runs: each run
# is a dated folder with the fleet's files, the diff of the last two runs and
# the audit of the new one are asked of pelmora in the forms
# `pelmora diff OLD NEW` and `pelmora audit RUN` and written beside the run,
# the oldest run goes with its diff and audit, a run left half-done by an
# earlier night is removed, and a missing inventory is a clear failure.
# pelmora here is a stand-in that runs the real `fleet` and records the
# other commands, so the script is tested apart from them.
#
#   bash tests/scripts/nightly_fleet_test.sh PELMORA SOURCE-DIR
set -euo pipefail
pelmora=$1
source_dir=$2
# shellcheck source=tests/scripts/sim_lib.sh
source "$source_dir/tests/scripts/sim_lib.sh"

work=$(mktemp -d /tmp/pelmora-nightly-test.XXXXXX)
cleanup() {
  stop_switches
  rm -rf "$work"
}
trap cleanup EXIT

start_switches "$work" 2 "$source_dir"
mkdir -p "$work/bin"
cat >"$work/bin/pelmora" <<WRAPPER
#!/usr/bin/env bash
if [ "\$1" = fleet ]; then exec "$pelmora" "\$@"; fi
echo "\$*" >>"$work/calls"
echo "output of \$1"
[ "\$1" = diff ] && exit 1
exit 0
WRAPPER
chmod +x "$work/bin/pelmora"

runs=$work/runs
nightly() {
  env PELMORA="$work/bin/pelmora" PELMORA_INVENTORY="${1:-$work/inventory}" PELMORA_RUNS_DIR="$runs" \
    PELMORA_KEEP_RUNS=2 PELMORA_FLEET_OPTIONS="--timeout 2 --retries 1 --no-row-limits" \
    sh "$source_dir/packaging/pelmora-nightly" >>"$work/nightly.out" 2>&1
}
run_names() { find "$runs" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort; }
# Run folders are named by the second they start in: wait for the next one.
next_second() {
  local now
  now=$(date -u +%s)
  while [ "$(date -u +%s)" = "$now" ]; do sleep 0.1; done
}

names=()
for night in 1 2 3; do
  if [ "$night" -eq 3 ]; then mkdir -p "$runs/2000-01-01T000000Z.partial"; fi
  set +e
  nightly
  status=$?
  set -e
  check "night $night ends with 0 (status $status)" test "$status" -eq 0
  names+=("$(run_names | tail -n 1)")
  new=$runs/${names[-1]}
  check "night $night: the run ${names[-1]} holds both switches" \
    test "$(find "$new" -maxdepth 1 -name '*.xml' | wc -l)" -eq 2
  check "night $night: its summary is there" test -f "$new/fleet-summary.tsv"
  check "night $night: audit asked as 'audit RUN'" grep -qxF "audit $new" "$work/calls"
  check "night $night: the audit written beside the run" grep -qx 'output of audit' "$new.audit.txt"
  if [ "$night" -gt 1 ]; then
    check "night $night: diff asked as 'diff OLD NEW'" grep -qxF "diff $runs/${names[-2]} $new" "$work/calls"
    check "night $night: the diff written beside the run" grep -qx 'output of diff' "$new.diff.txt"
  fi
  next_second
done
check "the first night asked for no diff" test "$(grep -c '^diff' "$work/calls")" -eq 2
check "two runs kept, the oldest removed" test "$(run_names | tr '\n' ' ')" = "${names[1]} ${names[2]} "
check "the oldest run's audit went with it" test ! -e "$runs/${names[0]}.audit.txt"
check "the kept second run keeps its diff" test -e "$runs/${names[1]}.diff.txt"
check "no half-done run left" test -z "$(find "$runs" -name '*.partial')"

set +e
nightly "$work/no-such-inventory"
status=$?
set -e
check "a missing inventory ends with 2" test "$status" -eq 2
check "a missing inventory is named" grep -q 'no-such-inventory is missing' "$work/nightly.out"

if [ "$failures" -ne 0 ]; then
  cat "$work/nightly.out"
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
