#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers)
# and runs each from its seed corpus for a bounded time.
#   bash scripts/fuzz.sh [seconds] [target...]   (default 20 s, every fuzz/*_fuzz.cpp)
#   ORL_BUILD_ROOT  folder for the build (default: build)
#   ORL_JOBS        parallel build jobs
# Exits non-zero when a target finds a fault or does not build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
shift || true
jobs="${ORL_JOBS:-$(nproc)}"
out="${ORL_BUILD_ROOT:-build}/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DORL_FUZZ=ON -DORL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  shopt -s nullglob
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
status=0
for name in "${targets[@]}"; do
  corpus="fuzz/corpus/${name%_fuzz}"
  work="$out/corpus-$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "-- $name"
  if ! "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>"$out/$name.log"; then
    tail -n 40 "$out/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "$out/$name.log" || true
  fi
done
exit $status
