#!/usr/bin/env bash
# Builds the native configuration with AddressSanitizer + UndefinedBehaviorSanitizer
# and with ThreadSanitizer and runs the test suite under each.
#   bash scripts/sanitize.sh [address|thread]...   (default: both)
#   ORL_BUILD_ROOT  folder of the build trees (default: build)
#   ORL_JOBS        parallel build jobs
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${ORL_JOBS:-$(nproc)}"
out="${ORL_BUILD_ROOT:-build}"
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
status=0
for kind in "${kinds[@]}"; do
  case "$kind" in
    address) flags="address,undefined" ;;
    thread) flags="thread" ;;
    *) echo "unknown sanitizer: $kind"; exit 2 ;;
  esac
  dir="$out/sanitize-$kind"
  echo "== tests under $flags"
  if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=ON \
         -DORL_SANITIZE="$flags" >/dev/null || ! cmake --build "$dir" -j "$jobs"; then
    echo "!! build with $flags failed"; status=1; continue
  fi
  # halt_on_error: the first report fails the test that caused it.
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
exit $status
