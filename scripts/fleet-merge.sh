#!/usr/bin/env bash
# Merges the folders of the shards of one inventory (`pelmora fleet --shard
# K/N` runs, e.g. by scripts/fleet-parallel.sh or a Slurm job array) into one
# run folder that `pelmora view`, `diff` and `audit` read like the run of a
# single machine.
#
#   scripts/fleet-merge.sh OUTPUT SHARD-DIR...
#
# From each shard folder it takes the files its fleet-summary.tsv names (the
# collection files with the records beside them, and the logs), so files of
# an earlier, failed attempt in the same folder are left out; OUTPUT gets
# one fleet-summary.tsv whose paths point into OUTPUT, and fleet-shards.tsv
# (shard folder, switch, the shard's fleet exit status when the shard left
# one in fleet-exit-status). OUTPUT must not exist yet.
#
# Exit status: 0 every shard merged and every switch collected complete; 1 a
# shard's fleet did not collect every switch; 4 every switch collected, some
# incomplete; 2 usage error; 3 a shard folder holds no summary (or a fleet
# exit status other than 0, 1 and 4), a named file is missing, or a switch
# appears in two shards.
set -uo pipefail

fail() {
  echo "fleet-merge: $*" >&2
  exit 2
}
[ $# -ge 2 ] || fail "usage: fleet-merge.sh OUTPUT SHARD-DIR..."
output=$1
shift
[ ! -e "$output" ] || fail "'$output' exists already: the merged run goes into a new folder"
mkdir -p -- "$output" || fail "cannot create '$output'"
output=$(cd -- "$output" && pwd)

summary=$output/fleet-summary.tsv
shard_table=$output/fleet-shards.tsv
printf 'shard\tswitch\tfleet_exit_status\n' >"$shard_table"
files=$(mktemp)
trap 'rm -f "$files"' EXIT
worst=0
merged=0
for dir in "$@"; do
  name=$(basename -- "$dir")
  status=$(cat "$dir/fleet-exit-status" 2>/dev/null || echo -)
  if [ ! -f "$dir/fleet-summary.tsv" ] || ! [[ $status =~ ^[014-]$ ]]; then
    echo "fleet-merge: $dir holds no finished shard (summary missing or fleet exit status $status)" >&2
    worst=3
    continue
  fi
  # Worst first: 3 trouble, 1 switches not collected, 4 collected but some
  # incomplete, 0.
  case "$status:$worst" in
    1:0 | 1:4) worst=1 ;;
    4:0) worst=4 ;;
  esac
  [ -s "$summary" ] || head -n 1 "$dir/fleet-summary.tsv" >"$summary"
  # Paths in the file and log columns ("log: PATH" for a switch not
  # collected) are replaced by the same names in OUTPUT.
  awk -F '\t' -v OFS='\t' -v dir="$dir" -v out="$output" -v shard="$name" -v status="$status" \
      -v shards="$shard_table" -v files="$files" '
    NR == 1 { for (i = 1; i <= NF; ++i) column[$i] = i; next }
    {
      for (name in column) {
        if (name != "file" && name != "log") continue
        i = column[name]; value = $i; prefix = ""
        if (value ~ /^log: /) { prefix = "log: "; value = substr(value, 6) }
        if (value == "" || value == "-") continue
        n = split(value, part, "/")
        print dir "/" part[n] >> files
        $i = prefix out "/" part[n]
      }
      print
      print shard, $column["switch"], status >> shards
    }' "$dir/fleet-summary.tsv" >>"$summary"
  merged=$((merged + 1))
done
while IFS= read -r file; do
  if ! cp -p -- "$file" "$output/"; then
    echo "fleet-merge: $file is missing" >&2
    worst=3
  fi
  record=${file%.xml}.record.json
  if [ "$record" != "$file" ] && [ -f "$record" ]; then cp -p -- "$record" "$output/"; fi
done < <(sort -u "$files")

# A switch in two shards would mean the shards overlap: say so loudly.
duplicates=$(awk -F '\t' 'NR > 1 && seen[$2]++ { print $2 }' "$shard_table")
if [ -n "$duplicates" ]; then
  echo "fleet-merge: switches in two shards: $duplicates" >&2
  worst=3
fi
echo "fleet-merge: $(($(wc -l <"$shard_table") - 1)) switch(es) of $merged shard folder(s) merged into $output"
exit "$worst"
