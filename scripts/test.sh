#!/usr/bin/env bash
# Builds both configurations and runs every test: native, under Wine, and the fuzz
# targets for a short bounded time. Exits non-zero on any failure.
#   ORL_JOBS      parallel build jobs (default: number of cores)
#   ORL_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 skips fuzzing)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
jobs="${ORL_JOBS:-$(nproc)}"
fuzz_seconds="${ORL_FUZZ_SECONDS:-20}"
status=0

echo "== native build"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$jobs"
echo "== native tests"
(cd build/native && ctest --output-on-failure -j "$jobs") || status=1

echo "== windows build"
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/windows -j "$jobs"
bash scripts/check-dll.sh build/windows/orlSettings.dll || status=1
echo "== windows tests (Wine)"
(cd build/windows && ctest --output-on-failure -j 4) || status=1

if [ "$fuzz_seconds" != "0" ]; then
  echo "== fuzz targets (${fuzz_seconds}s each)"
  bash scripts/fuzz.sh "$fuzz_seconds" || status=1
fi

if [ $status -ne 0 ]; then echo "FAILED"; else echo "all tests passed"; fi
exit $status
