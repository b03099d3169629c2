#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test: native,
# under Wine, the symbol checks of both libraries, and the short reliability run (the
# native tests under ASan+UBSan, the concurrency tests under TSan, the fuzz targets for
# a short bounded time), and what a user gets: install, examples, the .deb and the zip
# (scripts/check-install.sh). Exits non-zero on any failure, after running everything it can.
#   ORL_JOBS          parallel build jobs (default: number of cores)
#   ORL_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 skips fuzzing)
#   ORL_RELIABILITY   0 skips the sanitizer builds of the reliability run
#   ORL_BUILD_ROOT    folder of the build trees (default: build)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh || exit 1
jobs="${ORL_JOBS:-$(nproc)}"
fuzz_seconds="${ORL_FUZZ_SECONDS:-20}"
out="${ORL_BUILD_ROOT:-build}"
status=0
failed=()
step() {  # step NAME COMMAND...: runs a step, remembers a failure and goes on
  local name="$1"; shift
  echo "== $name"
  if ! "$@"; then
    echo "!! $name failed"
    failed+=("$name")
    status=1
    return 1
  fi
}

configure_native() { cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=ON >/dev/null; }
configure_windows() {
  cmake -S . -B "$out/windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORL_TESTS=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
}

native_built=""
if step "native configure" configure_native && step "native build" cmake --build "$out/native" -j "$jobs"; then
  native_built="$out/native"
  step "native library symbols" bash scripts/check-so.sh "$out/native/liborlSettings.so"
  step "native tests" ctest --test-dir "$out/native" --output-on-failure -j "$jobs"
fi

windows_built=""
if step "windows configure" configure_windows && step "windows build" cmake --build "$out/windows" -j "$jobs"; then
  windows_built="$out/windows"
  step "windows library exports and imports" bash scripts/check-dll.sh "$out/windows/orlSettings.dll"
  # Each program runs in its own Wine prefix; a few at a time keep Wine's start-up cheap.
  step "windows tests (Wine)" ctest --test-dir "$out/windows" --output-on-failure -j 4
fi

# What a user gets: install, both ways of building the examples, the .deb, the zip.
if [ -n "$native_built" ]; then
  step "install, packages and examples" bash scripts/check-install.sh "$native_built" $windows_built
fi

reliability_stages=()
[ "${ORL_RELIABILITY:-1}" != "0" ] && reliability_stages+=(address thread)
[ "$fuzz_seconds" != "0" ] && reliability_stages+=(fuzz)
if [ ${#reliability_stages[@]} -gt 0 ]; then
  step "reliability, short (${reliability_stages[*]}; fuzz ${fuzz_seconds}s each)" \
    env ORL_BUILD_ROOT="$out" ORL_RELIABILITY_FUZZ_SECONDS="$fuzz_seconds" \
    bash scripts/reliability.sh --short "${reliability_stages[@]}"
fi

if [ $status -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
else
  echo "all tests passed"
fi
exit $status
