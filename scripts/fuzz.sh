#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs
# each for a given time, one after the other, at low priority. New inputs go
# to build-fuzz/corpus/TARGET (seeded from the committed fuzz/corpus/TARGET);
# a crash leaves its input in build-fuzz/findings/ and fails the script.
#
#   bash scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET ...]     (default 60, all)
#   FUZZ_RUNS=N bash scripts/fuzz.sh 0 trap_conversion_fuzzer  (N inputs, no time limit)
#   PELMORA_FUZZ_BUILD_DIR=DIR   build elsewhere
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(trap_conversion_fuzzer trap_datagram_fuzzer index_decoders_fuzzer value_formatters_fuzzer
           request_parameters_fuzzer snmpv3_datagram_fuzzer)
fi
dir=${PELMORA_FUZZ_BUILD_DIR:-build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (bash scripts/install_packages.sh installs it)" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "${PELMORA_JOBS:-2}" --target "${targets[@]}"

limits=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
if [ -n "${FUZZ_RUNS:-}" ]; then
  limits+=("-runs=$FUZZ_RUNS")
else
  limits+=("-max_total_time=$seconds")
fi

status=0
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  echo "=== $target"
  start=$(date +%s)
  if ! nice "$dir/$target" "${limits[@]}" -artifact_prefix="$dir/findings/$target-" \
       "$corpus" "fuzz/corpus/$target" 2>"$dir/$target.log"; then
    echo "=== $target: FINDING (see $dir/$target.log and $dir/findings/)"
    status=1
  fi
  # The last coverage line and the final statistics.
  grep -E '^#[0-9]+.*(DONE|cov:)' "$dir/$target.log" | tail -1 || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$dir/$target.log" || true
  echo "seconds: $(( $(date +%s) - start ))"
done
exit $status
