#!/usr/bin/env bash
# Builds the fuzz targets with clang (only their own sources) and runs each for a while.
#   fuzz/run.sh [--built] BUILD_DIR SECONDS [CORPUS_ROOT]
# --built runs the targets the game's build made in BUILD_DIR (the short run of ./test); without it
# they are built here first (a long run, see README).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
built=0
if [[ "${1:-}" == "--built" ]]; then
  built=1
  shift
fi
build=${1:?build folder}
seconds=${2:?seconds per target}
corpora=${3:-$build/corpus}

if [[ $built == 0 ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "${FUZZ_JOBS:-2}"
fi

status=0
targets=(fuzz_json_collections fuzz_gateway fuzz_http_envelope fuzz_sync_answer fuzz_localized_array)
for target in "${targets[@]}"; do
  mkdir -p "$corpora/$target"
  log="$build/$target.log"
  if ASAN_OPTIONS=detect_leaks=1 "$build/$target" -max_total_time="$seconds" -max_len=4096 \
      -timeout=10 -artifact_prefix="$build/$target-" "$corpora/$target" "$root/seeds/$target" >"$log" 2>&1; then
    crashes=0
  else
    crashes=1
    status=1
    tail -40 "$log"
  fi
  runs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo "?")
  echo "fuzz $target: executions $runs, crashes $crashes"
done
exit "$status"
