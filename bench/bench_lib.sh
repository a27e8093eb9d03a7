# Shared by the benchmark scripts (sourced from the repository root, not run).

# bench_pelmora NAME TARGET...: sets $pelmora to PELMORA_BIN, or else builds
# the targets in PELMORA_BUILD_DIR (default build) and takes its
# cli/pelmora. NAME is the script's, for the message when there is none.
bench_pelmora() {
  local name=$1
  shift
  if [ -n "${PELMORA_BIN:-}" ]; then
    pelmora=$PELMORA_BIN
  else
    local build=${PELMORA_BUILD_DIR:-build}
    echo "=== build ($build)"
    if [ ! -f "$build/build.ninja" ]; then
      cmake -S . -B "$build" -G Ninja >/dev/null
    fi
    cmake --build "$build" -j "${PELMORA_JOBS:-2}" --target "$@" >/dev/null
    pelmora=$build/cli/pelmora
  fi
  if [ ! -x "$pelmora" ]; then
    echo "$name: no command-line host at $pelmora" >&2
    exit 1
  fi
}

# bench_free_port: a UDP port of 127.0.0.1 that is free now.
bench_free_port() {
  python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# bench_simulator DATA CACHE ENDPOINT-OPTION...: sets the array $simulator to
# an snmpsimd command serving the recordings of DATA on the endpoints, as
# fast as it goes (--v2c-arch, no request log). snmpsimd drops root rights:
# as root it runs as nobody, who then owns CACHE.
bench_simulator() {
  local data=$1 cache=$2
  shift 2
  simulator=(snmpsimd --v2c-arch --data-dir="$data" --cache-dir="$cache" "$@" --logging-method=null)
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$cache"
    simulator+=(--process-user=nobody --process-group=nogroup)
  fi
}

# measure LABEL EXPECTED-STATUS COMMAND...: runs COMMAND once (output into
# $work) and prints its wall time, CPU time and peak memory; stops the
# benchmark when the exit status is not the one expected.
measure() {
  local label=$1 expected=$2
  shift 2
  local status=0
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "  $label: exit status $status, expected $expected" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  # The last line: /usr/bin/time writes a status line first when the exit status is not 0.
  tail -n 1 "$work/time.txt" | awk -v label="$label" '{ printf "  %-34s wall %6.2f s   CPU %6.2f s   peak memory %7.1f MB\n", label, $1, $2 + $3, $4 / 1024 }'
}
