#!/usr/bin/env bash
# Load figures of cardrow-backend on loopback, on both storages: starts the service on a fresh
# SQLite file and on a throw-away PostgreSQL cluster, runs cardrow-loadgen against each and prints
# its line (requests, errors, median and 99th-percentile latency).
#   server/load/measure.sh [BUILD_DIR] [cardrow-loadgen options]   (default build, 20000 requests, 16 clients)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
shift || true
for binary in cardrow-backend cardrow-loadgen; do
  [[ -x $build/$binary ]] || { echo "measure: $build/$binary not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cardrow-load-XXXXXX")
chmod 755 "$work"
service=
cleanup() {
  [[ -n $service ]] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null || true
  scripts/postgres-cluster.sh stop "$work/cluster" || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
postgres=$(scripts/postgres-cluster.sh start "$work/cluster")

status=0
for storage in sqlite postgresql; do
  db=$([[ $storage == sqlite ]] && echo "$work/backend.sqlite" || echo "$postgres")
  "$build/cardrow-backend" --port 0 --db "$db" >"$work/service.out" 2>"$work/service.err" &
  service=$!
  for _ in $(seq 1 100); do
    grep -q "listening on" "$work/service.out" && break
    sleep 0.1
  done
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/service.out")
  [[ -n $port ]] || { cat "$work/service.err" >&2; exit 1; }
  printf '%-10s ' "$storage"
  "$build/cardrow-loadgen" --port "$port" --clients 16 --requests 20000 "$@" || status=1
  kill "$service"
  wait "$service" || true
  service=
done
exit $status
