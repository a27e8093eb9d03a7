# Simulated switches for the script tests (sourced, not run): COUNT small
# generated MDS switches, each answering its own community on a port of its
# own of 127.0.0.1, all served by one snmpsimd, stopped by its process id.
#
#   start_switches WORK COUNT   # writes WORK/inventory, sets $simulator_pid
#   stop_switches

start_switches() {
  local work=$1 count=$2 source_dir=$3
  mkdir -p "$work/data" "$work/cache"
  local endpoints=() ports
  ports=$(python3 -c '
import socket, sys
sockets = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    sockets.append(s)
print(" ".join(str(s.getsockname()[1]) for s in sockets))' "$count")
  : >"$work/inventory"
  local i=0 port
  for port in $ports; do
    i=$((i + 1))
    local community
    community=$(printf 'sw%02d' "$i")
    python3 "$source_dir/tools/gen_mds_switch.py" --interfaces 8 --zones 3 --name-servers 2 \
      --sys-name "mds-$community" -o "$work/data/$community.snmprec" >/dev/null
    endpoints+=("--agent-udpv4-endpoint=127.0.0.1:$port")
    echo "127.0.0.1:$port $community" >>"$work/inventory"
  done
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work" "$work/data"
    chmod 644 "$work"/data/*
    chown -R nobody:nogroup "$work/cache"
    as_user=(--process-user=nobody --process-group=nogroup)
  fi
  snmpsimd --v2c-arch --data-dir="$work/data" --cache-dir="$work/cache" "${endpoints[@]}" "${as_user[@]}" \
    --logging-method=null >"$work/snmpsimd.out" 2>&1 &
  simulator_pid=$!
  # Ready when every switch answers.
  local address tries
  while read -r address community; do
    for tries in $(seq 1 120); do
      if snmpget -v2c -c "$community" -t 1 -r 0 "$address" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
        continue 2
      fi
      kill -0 "$simulator_pid" 2>/dev/null || break
    done
    echo "simulated switch $address $community does not answer:" >&2
    cat "$work/snmpsimd.out" >&2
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
