#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers)
# and runs each from its seed corpus for the given number of seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-20}"
jobs="${ORL_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORL_FUZZ=ON -DORL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$jobs"
status=0
shopt -s nullglob
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="fuzz/corpus/${name%_fuzz}"
  work="build/fuzz/corpus-$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "-- $name"
  if ! "build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>"build/fuzz/$name.log"; then
    tail -n 40 "build/fuzz/$name.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units' "build/fuzz/$name.log" || true
  fi
done
exit $status
