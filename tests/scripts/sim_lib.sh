# Simulated switches for the script tests (sourced, not run): COUNT small
# generated MDS switches, each answering its own community on a port of its
# own of 127.0.0.1, all served by one snmpsimd, stopped by its process id.
#
#   start_switches WORK COUNT SOURCE-DIR   # writes WORK/inventory, sets $simulator_pid
#   stop_switches
#   check DESCRIPTION COMMAND...          # "ok: ..." or "FAILED: ...", counted in $failures

failures=0
check() {  # DESCRIPTION COMMAND...: runs COMMAND and says how it went
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

start_switches() {
  local work=$1 count=$2 source_dir=$3
  mkdir -p "$work/data" "$work/cache"
  local i community
  for i in $(seq 1 "$count"); do
    community=$(printf 'sw%02d' "$i")
    python3 "$source_dir/tools/gen_mds_switch.py" --interfaces 8 --zones 3 --name-servers 2 \
      --sys-name "mds-$community" --switch-wwn "$(printf '20:00:00:0d:ec:2c:%02x:%02x' $((i / 256)) $((i % 256)))" \
      -o "$work/data/$community.snmprec" >/dev/null
  done
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work" "$work/data"
    chmod 644 "$work"/data/*
    chown -R nobody:nogroup "$work/cache"
    as_user=(--process-user=nobody --process-group=nogroup)
  fi
  # The ports are free when chosen but may be taken before snmpsimd binds
  # them (other tests run beside): a simulator that fails to start is
  # started again on other ports.
  local attempt
  for attempt in 1 2 3 4 5; do
    local ports endpoints=()
    ports=$(python3 -c '
import socket, sys
sockets = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    sockets.append(s)
print(" ".join(str(s.getsockname()[1]) for s in sockets))' "$count")
    : >"$work/inventory"
    i=0
    local port
    for port in $ports; do
      i=$((i + 1))
      endpoints+=("--agent-udpv4-endpoint=127.0.0.1:$port")
      printf '127.0.0.1:%s sw%02d\n' "$port" "$i" >>"$work/inventory"
    done
    snmpsimd --v2c-arch --data-dir="$work/data" --cache-dir="$work/cache" "${endpoints[@]}" "${as_user[@]}" \
      --logging-method=null >"$work/snmpsimd.out" 2>&1 &
    simulator_pid=$!
    if switches_answer "$work"; then return 0; fi
    if kill -0 "$simulator_pid" 2>/dev/null; then break; fi
    wait "$simulator_pid" 2>/dev/null || true
    echo "(simulator attempt $attempt did not start; other ports)" >&2
  done
  echo "the simulated switches do not answer:" >&2
  cat "$work/snmpsimd.out" >&2
  return 1
}

# Waits until every switch of WORK/inventory answers; false when one does
# not, or the simulator ended.
switches_answer() {
  local work=$1 address community
  while read -r address community; do
    for _ in $(seq 1 120); do
      if snmpget -v2c -c "$community" -t 1 -r 0 "$address" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
        continue 2
      fi
      kill -0 "$simulator_pid" 2>/dev/null || return 1
    done
    return 1
  done <"$work/inventory"
}

stop_switches() {
  if [ -n "${simulator_pid:-}" ]; then
    kill "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
    simulator_pid=
  fi
}
