#!/usr/bin/env bash
# scripts/fleet-parallel.sh end to end on loopback: 12 simulated switches in
# 3 shards over three "hosts" whose ssh logins are a wrapper command running
# each login in a scratch folder of its own (no sshd). Shard 2 fails once
# (its first run ends as a lost login would), so GNU parallel's retry runs
# it again. The merged run must hold every switch once, with a summary,
# readable by view, and the same content as a one-machine `pelmora fleet`
# run by `pelmora diff`.
#
#   bash tests/scripts/fleet_parallel_test.sh PELMORA SOURCE-DIR
set -euo pipefail
pelmora=$1
source_dir=$2
# shellcheck source=tests/scripts/sim_lib.sh
source "$source_dir/tests/scripts/sim_lib.sh"

work=$(mktemp -d /tmp/pelmora-fleet-parallel-test.XXXXXX)
cleanup() {
  stop_switches
  rm -rf "$work"
}
trap cleanup EXIT

start_switches "$work" 12 "$source_dir"

# The ssh stand-in: `login [OPTIONS] HOST COMMAND...` runs COMMAND with
# bash in WORK/hosts/HOST, as ssh runs it in the login's home.
mkdir -p "$work/bin" "$work/hosts"
cat >"$work/bin/login" <<WRAPPER
#!/usr/bin/env bash
while [ \$# -gt 0 ]; do
  case \$1 in
    -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
host=\${1#*@}
shift
if [ "\${1:-}" = -- ]; then shift; fi
mkdir -p "$work/hosts/\$host"
cd "$work/hosts/\$host"
export HOME=\$PWD
echo "\$host" >>"$work/logins"
exec bash -c "\$*"
WRAPPER
# pelmora on the "hosts": the real one, but shard 2's first run fails.
cat >"$work/bin/pelmora" <<WRAPPER
#!/usr/bin/env bash
echo "\$*" >>"$work/shard-runs"
if [[ " \$* " == *" --shard 2/3 "* ]] && mkdir "$work/shard-2-failed" 2>/dev/null; then
  echo "simulated failure of shard 2" >&2
  exit 255
fi
exec "$pelmora" "\$@"
WRAPPER
chmod +x "$work/bin/login" "$work/bin/pelmora"

# Row limits lifted: the generated switches hold more flash devices than
# their limit, and a cut table would make every collection incomplete.
fleet_options=(--timeout 2 --retries 1 -j 4 --no-row-limits)
# Run without SHELL, as cron, systemd and CI runners start programs: GNU
# parallel's worker needs one to run a shard at all.
set +e
env -u SHELL bash "$source_dir/scripts/fleet-parallel.sh" -o "$work/merged" --ssh "$work/bin/login" --pelmora "$work/bin/pelmora" \
  --retries 3 "$work/inventory" 3 host-a host-b host-c -- "${fleet_options[@]}" >"$work/parallel.out" 2>&1
status=$?
set -e
cat "$work/parallel.out"
check "fleet-parallel.sh ends with 0 (status $status)" test "$status" -eq 0
check "shard 2 was made to fail once" test -d "$work/shard-2-failed"
runs_of() { grep -c -- "--shard $1/3 " "$work/shard-runs"; }
check "shard 2 ran twice, shards 1 and 3 once" \
  test "$(runs_of 1) $(runs_of 2) $(runs_of 3)" = "1 2 1"
check "the job log shows the three shards done" \
  awk -F '\t' 'NR > 1 && $7 == 0 { done[$1]++ } END { exit !(length(done) == 3) }' "$work/merged/fleet-parallel.joblog"
check "the shards ran over the wrapper logins" test -s "$work/logins"

listed=$(awk '{ print $1 }' "$work/inventory" | sort)
merged=$(awk -F '\t' 'NR > 1 { print $1 }' "$work/merged/fleet-summary.tsv" | sort)
check "the merged summary lists every switch once" test "$listed" = "$merged"
check "each switch in exactly one shard folder" \
  test "$(awk -F '\t' 'NR > 1 { print $2 }' "$work/merged/fleet-shards.tsv" | sort)" = "$listed"
xml_count=$(find "$work/merged" -maxdepth 1 -name '*.xml' | wc -l)
check "12 collection files in the merged run ($xml_count)" test "$xml_count" -eq 12
check "every summary row points at a file of the merged folder" \
  awk -F '\t' -v out="$work/merged" 'NR == 1 { for (i = 1; i <= NF; ++i) c[$i] = i; next }
    { f = $c["file"]; if (index(f, out "/") != 1 || system("test -f \"" f "\"") != 0) bad++ } END { exit bad > 0 }' \
  "$work/merged/fleet-summary.tsv"
check "no staging folder left" test ! -e "$work/merged.shards"

# The same inventory on one machine, then the two runs compared switch by switch.
"$pelmora" fleet "$work/inventory" -o "$work/single" "${fleet_options[@]}" >"$work/single.out" 2>&1 || {
  cat "$work/single.out"
  false
}
file_of() {  # SUMMARY SWITCH
  awk -F '\t' -v s="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) c[$i] = i; next } $1 == s { print $c["file"] }' "$1"
}
changed=0
while read -r address _; do
  single_file=$(file_of "$work/single/fleet-summary.tsv" "$address")
  merged_file=$(file_of "$work/merged/fleet-summary.tsv" "$address")
  if ! "$pelmora" diff "$single_file" "$merged_file" >"$work/diff.out" 2>&1; then
    echo "$address differs:"
    cat "$work/diff.out"
    changed=$((changed + 1))
  fi
  "$pelmora" view "$merged_file" -o "$work/view.html" >/dev/null 2>&1 || changed=$((changed + 1))
done <"$work/inventory"
check "pelmora diff: no switch changed between the one-machine run and the merged run, every file viewed" \
  test "$changed" -eq 0

# The run as one: the folder commands, where this pelmora has them.
if "$pelmora" audit --help >/dev/null 2>&1; then
  check "pelmora diff of the two run folders shows no change" "$pelmora" diff "$work/single" "$work/merged"
  check "pelmora audit reads the merged run" bash -c '"$0" audit "$1" >/dev/null; [ $? -le 1 ]' "$pelmora" "$work/merged"
  check "pelmora view writes the merged run's page" "$pelmora" view "$work/merged" -o "$work/merged.html"
fi

# A shared folder instead of transfers: four of the switches in two shards,
# written by the "hosts" straight into WORK/shared, merged from there.
head -n 4 "$work/inventory" >"$work/inventory-4"
set +e
bash "$source_dir/scripts/fleet-parallel.sh" -o "$work/merged-shared" --shared "$work/shared" --ssh "$work/bin/login" \
  --pelmora "$pelmora" "$work/inventory-4" 2 host-a host-b -- "${fleet_options[@]}" >"$work/shared.out" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || cat "$work/shared.out"
check "--shared: ends with 0 (status $status)" test "$status" -eq 0
check "--shared: the four switches merged" \
  test "$(awk -F '\t' 'NR > 1 { print $1 }' "$work/merged-shared/fleet-summary.tsv" | sort)" = \
       "$(awk '{ print $1 }' "$work/inventory-4" | sort)"
check "--shared: four collection files" test "$(find "$work/merged-shared" -maxdepth 1 -name '*.xml' | wc -l)" -eq 4
check "--shared: the shard folders are cleared from the shared folder" test -z "$(ls -A "$work/shared")"

# Usage errors end with 2 before anything runs.
for arguments in "$work/inventory" "$work/inventory 0 host-a" "$work/inventory x host-a" "/nonexistent 2 host-a" \
                 "--retries 0 $work/inventory 2 host-a" "-o $work/merged $work/inventory 2 host-a"; do
  set +e
  # shellcheck disable=SC2086
  bash "$source_dir/scripts/fleet-parallel.sh" --ssh "$work/bin/login" $arguments >/dev/null 2>&1
  status=$?
  set -e
  check "usage error ($arguments) ends with 2" test "$status" -eq 2
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
