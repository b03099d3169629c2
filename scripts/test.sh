#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test: native,
# under Wine, the symbol checks of both libraries, and the short reliability run (the
# native tests under ASan+UBSan, the concurrency tests under TSan, the fuzz targets for
# a short bounded time), and what a user gets: install, examples, the .deb and the zip
# (scripts/check-install.sh). Exits non-zero on any failure, after running everything it can.
# Every step prints its time, and the run ends with a table of them. The builds carry
# line tables only (ORL_DEBUG_INFO=lines: file and line in reports, the same code, about
# a quarter less compile time).
#   ORL_JOBS          parallel build and test jobs (default: number of cores)
#   ORL_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 skips fuzzing)
#   ORL_RELIABILITY   0 skips the sanitizer builds of the reliability run
#   ORL_BUILD_ROOT    folder of the build trees (default: build)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${ORL_JOBS:-$(nproc)}"
fuzz_seconds="${ORL_FUZZ_SECONDS:-20}"
out="${ORL_BUILD_ROOT:-build}"
status=0
failed=()
times=()
step() {  # step NAME COMMAND...: runs a step, remembers a failure and its time and goes on
  local name="$1"; shift
  local start=$SECONDS result=0
  echo "== $name"
  "$@" || result=1
  times+=("$(printf '%6d s  %s' $((SECONDS - start)) "$name")")
  echo "-- $name: $((SECONDS - start)) s"
  if [ $result -ne 0 ]; then
    echo "!! $name failed"
    failed+=("$name")
    status=1
    return 1
  fi
}

step "dependencies" bash scripts/deps.sh || exit 1

configure_native() {
  cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_DEBUG_INFO=lines \
    -DORL_TESTS=ON >/dev/null
}
configure_windows() {
  cmake -S . -B "$out/windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_DEBUG_INFO=lines \
    -DORL_TESTS=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
}

native_built=""
if step "native configure" configure_native && step "native build" cmake --build "$out/native" -j "$jobs"; then
  native_built="$out/native"
  step "native library symbols" bash scripts/check-so.sh "$out/native/liborlSettings.so"
  step "native tests" ctest --test-dir "$out/native" --output-on-failure -j "$jobs"
fi

# The Windows libcrypto, openssl.exe and 7za.exe of the Windows service tests, built from
# Debian's sources (kept in a cache, so only a new source version builds them again).
# Without them those cases are skipped with the reason, and the run says so at its end.
win_tools_note=""
windows_tools() {
  local said
  said="$(ORL_JOBS="$jobs" bash scripts/wintools.sh)"
  local result=$?
  said="${said##*$'\n'}"
  if [ $result -eq 0 ] && [ -d "$said" ]; then
    export ORL_TEST_WIN_TOOLS="$said"
    echo "windows tools: $said"
  else
    export ORL_TEST_WIN_TOOLS_MISSING="${said:-scripts/wintools.sh failed}"
    win_tools_note="the Windows service cases that need libcrypto and 7-Zip were skipped: $ORL_TEST_WIN_TOOLS_MISSING"
    echo "!! $win_tools_note"
  fi
}

windows_built=""
if step "windows configure" configure_windows && step "windows build" cmake --build "$out/windows" -j "$jobs"; then
  windows_built="$out/windows"
  step "windows library exports and imports" bash scripts/check-dll.sh "$out/windows/orlSettings.dll"
  step "windows tools (libcrypto, 7-Zip)" windows_tools
  # Each program runs in its own Wine prefix; a few at a time keep Wine's start-up cheap.
  step "windows tests (Wine)" ctest --test-dir "$out/windows" --output-on-failure -j 4
fi

# What a user gets: install, both ways of building the examples, the .deb, the zip.
if [ -n "$native_built" ]; then
  step "install, packages and examples" bash scripts/check-install.sh "$native_built" $windows_built
fi

# The short reliability run, one step per stage.
reliability() {  # reliability STAGE
  env ORL_BUILD_ROOT="$out" ORL_RELIABILITY_FUZZ_SECONDS="$fuzz_seconds" ORL_JOBS="$jobs" \
    bash scripts/reliability.sh --short "$1"
}
if [ "${ORL_RELIABILITY:-1}" != "0" ]; then
  step "reliability, short: ASan+UBSan" reliability address
  step "reliability, short: TSan" reliability thread
fi
if [ "$fuzz_seconds" != "0" ]; then
  step "reliability, short: fuzz targets, ${fuzz_seconds}s each" reliability fuzz
fi

echo "== times"
printf '%s\n' "${times[@]}"
printf '%6d s  %s\n' $SECONDS "all steps ($(nproc) cores)"
[ -z "$win_tools_note" ] || echo "SKIPPED: $win_tools_note"
if [ $status -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
else
  echo "all tests passed"
fi
exit $status
