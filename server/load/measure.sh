#!/usr/bin/env bash
# Load figures of cardrow-backend on loopback, on both storages: starts the service on a fresh
# SQLite file and on a throw-away PostgreSQL cluster and runs cardrow-loadgen against it, one line
# each (requests, errors, median, 99th-percentile and longest latency, requests a second):
#   - 16 clients, half on kept-alive connections, on one copy;
#   - one honest client while 200 slow clients and two header floods run;
#   - PostgreSQL only: three copies on the one database, 16 clients each.
#   server/load/measure.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for binary in cardrow-backend cardrow-loadgen; do
  [[ -x $build/$binary ]] || { echo "measure: $build/$binary not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cardrow-load-XXXXXX")
chmod 755 "$work"
services=()
stop_services() {
  for pid in "${services[@]}"; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  services=()
}
cleanup() {
  stop_services
  scripts/postgres-cluster.sh stop "$work/cluster" || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
postgres=$(scripts/postgres-cluster.sh start "$work/cluster")

# Starts one copy on the storage; its port goes to $port.
start_service() {
  local out="$work/service-${#services[@]}"
  "$build/cardrow-backend" --port 0 --db "$1" >"$out.out" 2>"$out.err" &
  services+=("$!")
  for _ in $(seq 1 100); do
    grep -q "listening on" "$out.out" && break
    sleep 0.1
  done
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$out.out")
  [[ -n $port ]] || { cat "$out.err" >&2; exit 1; }
}

status=0
run() {
  printf '%-42s ' "$1"
  shift
  "$build/cardrow-loadgen" "$@" || status=1
}

for storage in sqlite postgresql; do
  db=$([[ $storage == sqlite ]] && echo "$work/backend.sqlite" || echo "$postgres")
  start_service "$db"
  run "$storage, one copy, 16 clients" --port "$port" --clients 16 --requests 20000
  run "$storage, 1 client, 200 slow, 2 floods" --port "$port" --clients 1 --requests 1000 --slow 200 --flood 2
  stop_services
done

ports=()
for _ in 1 2 3; do
  start_service "$postgres"
  ports+=("$port")
done
run "postgresql, three copies, 48 clients" --port "$(IFS=,; echo "${ports[*]}")" --clients 48 --requests 60000
stop_services
exit $status
