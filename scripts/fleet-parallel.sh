#!/usr/bin/env bash
# Runs one inventory as N shards of `pelmora fleet --shard K/N` over several
# machines with GNU parallel, then merges the shards into one run folder that
# `pelmora view`, `diff` and `audit` read like the run of a single machine.
#
#   scripts/fleet-parallel.sh [OPTIONS] INVENTORY N HOST... [-- FLEET-OPTIONS...]
#
# HOST is an ssh login as GNU parallel takes it (host, user@host,
# "2/host" for two shards at once there, ":" for this machine). Each shard
# runs in a scratch folder of its own on its host: the inventory is sent
# there, the shard's folder comes back (GNU parallel's --transferfile,
# --return, --cleanup; rsync on both ends), and a shard that fails (its
# login, or the fleet ending with a usage error or a signal) is run again,
# on another host when there is one. A shard whose fleet ends with 1 (some
# switches not collected) counts as done: its summary says which, and
# `pelmora fleet --retry` is the retry of single switches.
#
# Options:
#   -o, --output DIR   the merged run folder (default: run-UTC-TIME)
#   --retries R        runs of a failed shard in all, as GNU parallel counts (default 3)
#   --ssh COMMAND      the ssh command (default ssh); a wrapper for tests
#   --pelmora PATH     pelmora on the hosts (default pelmora)
#   --shared DIR       a folder every host writes into (NFS): no transfer;
#                      the shards go to DIR/shard-K
#   --jobs-per-host J  shards run at once on each host (default 1)
#
# The job log of GNU parallel (one line per attempt: host, exit status, time)
# goes to DIR/fleet-parallel.joblog; the shards are merged into DIR by
# scripts/fleet-merge.sh (one fleet-summary.tsv, the shard of each switch in
# fleet-shards.tsv).
#
# Exit status: 0 every switch collected complete, 1 some switches were not,
# 4 every switch collected but some incomplete, 2 usage error, 3 a shard
# could not be run (the merged run lacks its switches).
set -uo pipefail

usage() {
  sed -n '2,/^set -uo/p' "${BASH_SOURCE[0]}" | sed -e '/^set -uo/d' -e 's/^# \{0,1\}//' >&2
  exit 2
}
fail() {
  echo "fleet-parallel: $*" >&2
  exit 2
}

output=
retries=3
ssh_command=ssh
remote_pelmora=pelmora
shared=
per_host=1
positional=()
fleet_options=()
while [ $# -gt 0 ]; do
  case $1 in
    -o | --output) [ $# -ge 2 ] || fail "$1 needs a folder"; output=$2; shift 2 ;;
    --retries) [ $# -ge 2 ] || fail "$1 needs a number"; retries=$2; shift 2 ;;
    --ssh) [ $# -ge 2 ] || fail "$1 needs a command"; ssh_command=$2; shift 2 ;;
    --pelmora) [ $# -ge 2 ] || fail "$1 needs a path"; remote_pelmora=$2; shift 2 ;;
    --shared) [ $# -ge 2 ] || fail "$1 needs a folder"; shared=$2; shift 2 ;;
    --jobs-per-host) [ $# -ge 2 ] || fail "$1 needs a number"; per_host=$2; shift 2 ;;
    -h | --help) usage ;;
    --) shift; fleet_options=("$@"); break ;;
    -*) fail "unknown option $1 (see --help)" ;;
    *) positional+=("$1"); shift ;;
  esac
done
[ ${#positional[@]} -ge 3 ] || { echo "fleet-parallel: needs INVENTORY N HOST..." >&2; usage; }
inventory=${positional[0]}
shards=${positional[1]}
hosts=("${positional[@]:2}")
[[ $shards =~ ^[1-9][0-9]{0,3}$ ]] && [ "$shards" -le 4096 ] || fail "N must be a number of shards from 1 to 4096, not '$shards'"
[[ $retries =~ ^[1-9][0-9]?$ ]] || fail "--retries needs a number from 1 to 99, not '$retries'"
[[ $per_host =~ ^[1-9][0-9]{0,2}$ ]] || fail "--jobs-per-host needs a number from 1 to 999, not '$per_host'"
[ -r "$inventory" ] && [ -f "$inventory" ] || fail "cannot read the inventory '$inventory'"
command -v parallel >/dev/null || fail "GNU parallel is not installed (Debian: apt-get install parallel)"
[ -n "$output" ] || output=run-$(date -u +%Y-%m-%dT%H%M%SZ)
[ ! -e "$output" ] || fail "'$output' exists already: the merged run goes into a new folder"

output_parent=$(dirname -- "$output")
mkdir -p -- "$output_parent" || fail "cannot create '$output_parent'"
output=$(cd -- "$output_parent" && pwd)/$(basename -- "$output")
# GNU parallel runs in a staging folder beside the run: the inventory is
# sent from there and the shard folders come back there before the merge.
staging=$output.shards
rm -rf -- "$staging"
mkdir -p -- "$staging" && cp -- "$inventory" "$staging/inventory" || fail "cannot create '$staging'"

# GNU parallel's worker on each host runs the shard with $SHELL. ssh sets it
# from the login's entry, but a local login (":") and logins through a
# wrapper inherit ours, and cron, systemd and CI runners often start without
# one: the worker then ends with status 0 having run nothing.
export SHELL=${SHELL:-/bin/sh}

logins=()
for host in "${hosts[@]}"; do
  if [[ $host == */* ]]; then logins+=("$host"); else logins+=("$per_host/$host"); fi
done

# The command each shard runs on its host, K in {}: the fleet's exit status
# goes into the shard's folder; 0 and 1 are a shard done.
quoted_options=
for option in "${fleet_options[@]}"; do quoted_options+=" $(printf '%q' "$option")"; done
if [ -n "$shared" ]; then
  mkdir -p -- "$shared" && shared=$(cd -- "$shared" && pwd) && cp -- "$inventory" "$shared/inventory" ||
    fail "cannot write into the shared folder '$shared'"
  shard_root=$shared
  shard_dir="$(printf '%q' "$shared")/shard-{}"
  inventory_arg="$(printf '%q' "$shared")/inventory"
  transfer=()
else
  shard_root=$staging
  shard_dir="shard-{}"
  inventory_arg=inventory
  transfer=(--transferfile inventory --return "shard-{}" --cleanup)
fi
remote="{ rm -rf $shard_dir && mkdir -p $shard_dir; } || exit 3; $(printf '%q' "$remote_pelmora") fleet $inventory_arg -o $shard_dir"
remote+=" --shard {}/$shards$quoted_options; status=\$?; echo \$status > $shard_dir/fleet-exit-status; [ \$status -le 1 ] || [ \$status -eq 4 ]"

joblog=$staging/fleet-parallel.joblog
echo "fleet-parallel: $shards shard(s) of $inventory over ${#hosts[@]} login(s) into $output"
(
  cd -- "$staging" || exit 2
  parallel --will-cite --ssh "$ssh_command" --sshlogin "$(IFS=,; echo "${logins[*]}")" \
    --workdir ... "${transfer[@]}" --retries "$retries" --joblog "$joblog" --tag \
    "$remote" ::: $(seq 1 "$shards")
)
parallel_status=$?

# Merge the shards that finished; a shard that never did is named.
shard_dirs=()
missing=()
for k in $(seq 1 "$shards"); do
  status=$(cat "$shard_root/shard-$k/fleet-exit-status" 2>/dev/null)
  if [[ $status =~ ^[014]$ ]] && [ -f "$shard_root/shard-$k/fleet-summary.tsv" ]; then
    shard_dirs+=("$shard_root/shard-$k")
  else
    missing+=("$k")
  fi
done
if [ ${#shard_dirs[@]} -gt 0 ]; then
  bash "$(dirname -- "${BASH_SOURCE[0]}")/fleet-merge.sh" "$output" "${shard_dirs[@]}"
  merge_status=$?
else
  mkdir -p -- "$output"
  merge_status=3
fi
cp -p -- "$joblog" "$output/fleet-parallel.joblog" 2>/dev/null
rm -rf -- "$staging"
if [ -n "$shared" ]; then
  for k in $(seq 1 "$shards"); do rm -rf -- "$shared/shard-$k"; done
  rm -f -- "$shared/inventory"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "fleet-parallel: shard(s) ${missing[*]} of $shards could not be run (GNU parallel exit status" \
       "$parallel_status); see $output/fleet-parallel.joblog" >&2
  exit 3
fi
exit "$merge_status"
