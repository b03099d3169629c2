#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers)
# and runs each from its seed corpus for a bounded time, ORL_JOBS targets side by side
# (each still runs its full time on a core of its own).
#   bash scripts/fuzz.sh [seconds] [target...]   (default 20 s, every fuzz/*_fuzz.cpp)
#   ORL_BUILD_ROOT  folder for the build (default: build)
#   ORL_JOBS        parallel build jobs and targets run at once (default: number of cores)
# Exits non-zero when a target finds a fault or does not build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
shift || true
jobs="${ORL_JOBS:-$(nproc)}"
out="${ORL_BUILD_ROOT:-build}/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DORL_FUZZ=ON -DORL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_DEBUG_INFO=lines >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  shopt -s nullglob
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
started=$SECONDS
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
echo "   build: $((SECONDS - started)) s"
started=$SECONDS

fuzz_one() {  # fuzz_one NAME: runs the target from its corpus; its output goes to NAME.log
  local name="$1" corpus="fuzz/corpus/${1%_fuzz}" work="$out/corpus-$1"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>"$out/$name.log"
}
pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$name" &
  pids+=($!)
done
# The results in the targets' order, once all have ended.
status=0
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  echo "-- $name"
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$out/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "$out/$name.log" || true
  fi
done
echo "   runs: $((SECONDS - started)) s"
exit $status
