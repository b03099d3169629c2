#!/usr/bin/env bash
# The reliability run: every native test under AddressSanitizer with
# UndefinedBehaviorSanitizer, the concurrency tests under ThreadSanitizer, and every
# fuzz target from its seed corpus. Exits non-zero on any finding (a sanitizer report,
# a failing test, a fuzz crash or a build that fails), after running every stage it can.
#
#   bash scripts/reliability.sh [--short] [stage...]     stages: address thread fuzz
#
# --short is the bounded run of the test command (scripts/test.sh): under ASan+UBSan
# only the reliability and the API test programs (which drive every export), the tests
# at their own scale, and 20 s per fuzz target. Without it: every native test program,
# the tests scaled up, and 180 s per fuzz target. Environment:
#   ORL_BUILD_ROOT                 folder of the build trees (default: build)
#   ORL_JOBS                       parallel build and test jobs (default: number of cores)
#   ORL_RELIABILITY_FUZZ_SECONDS   seconds per fuzz target (0 skips fuzzing)
#   ORL_RELIABILITY_KILLS          SIGKILLs of the saving child process
#   ORL_RELIABILITY_CALLS          calls per thread in the concurrency tests
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${ORL_JOBS:-$(nproc)}"
out="${ORL_BUILD_ROOT:-build}"
short=0
stages=()
for arg in "$@"; do
  case "$arg" in
    --short) short=1 ;;
    address|thread|fuzz) stages+=("$arg") ;;
    *) echo "reliability: unknown argument: $arg"; exit 2 ;;
  esac
done
[ ${#stages[@]} -gt 0 ] || stages=(address thread fuzz)
if [ $short -eq 1 ]; then
  fuzz_seconds="${ORL_RELIABILITY_FUZZ_SECONDS:-20}"
else
  fuzz_seconds="${ORL_RELIABILITY_FUZZ_SECONDS:-180}"
  export ORL_RELIABILITY_KILLS="${ORL_RELIABILITY_KILLS:-1000}"
  export ORL_RELIABILITY_CALLS="${ORL_RELIABILITY_CALLS:-400}"
fi

status=0
failed=()
fail() { echo "!! $1"; failed+=("$1"); status=1; }

# Sanitizer reports end the program that raised them with a failure, so a report is a
# failed test. Leaks count as findings too.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0"

# ThreadSanitizer cannot map its shadow memory with the address-space randomisation of
# newer kernels; a run without randomisation avoids that where setarch may do so.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi

# Line tables are all the reports need for file and line.
configure() {  # configure DIR SANITIZERS
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_DEBUG_INFO=lines -DORL_TESTS=ON \
    -DORL_SANITIZE="$2" >/dev/null
}
started=$SECONDS
took() {  # took WHAT: prints the seconds since the last took (or the start)
  echo "   $1: $((SECONDS - started)) s"
  started=$SECONDS
}

# The given targets that the build in DIR defines (test programs come and go).
existing_targets() {  # existing_targets DIR TARGET...
  local dir="$1"; shift
  local all
  all="$(ninja -C "$dir" -t targets all 2>/dev/null | sed 's/:.*//')"
  for t in "$@"; do grep -qx "$t" <<<"$all" && echo "$t"; done
}

figures() {  # figures DIR: the lines the reliability tests print about what they did
  grep -h '\[ figures \]' "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sed 's/^/   /' || true
}

for stage in "${stages[@]}"; do
  case "$stage" in
    address)
      dir="$out/reliability-address"
      echo "== every native test under AddressSanitizer + UndefinedBehaviorSanitizer"
      build=()
      select=()
      if [ $short -eq 1 ]; then echo "   (short: the reliability and API test programs)"; fi
      configured=0
      if configure "$dir" address,undefined; then
        configured=1
        if [ $short -eq 1 ]; then
          build=(--target $(existing_targets "$dir" orl_reliability_tests orl_api_tests orl_api_appliance_tests \
                              orl_appliance_host_tests))
          select=(-R '^(reliability|api|api_appliance|appliance_host)$')
        fi
      fi
      started=$SECONDS
      if [ $configured -eq 1 ] && cmake --build "$dir" -j "$jobs" "${build[@]}"; then
        took "build"
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${select[@]}" || fail "tests under ASan+UBSan"
        took "tests"
        figures "$dir"
      else
        fail "build with ASan+UBSan"
      fi
      ;;
    thread)
      dir="$out/reliability-thread"
      echo "== concurrency tests under ThreadSanitizer"
      started=$SECONDS
      if configure "$dir" thread && cmake --build "$dir" -j "$jobs" --target orl_reliability_tests orl_projector_tests \
        orl_settings_tests; then
        took "build"
        # The threads of the reliability tests, the lens-memory worker's own tests, and
        # the lookups of shared template descriptors while templates are shared.
        GTEST_FILTER='*ConcurrencyTest.*:LensMemoryStream.*:LensMemoryTest.*:DefaultSettingsTest.SharedTemplates*' \
          "${no_aslr[@]}" ctest --test-dir "$dir" --output-on-failure -R '^(reliability|projector|settings)$' \
          || fail "concurrency tests under TSan"
        took "tests"
        figures "$dir"
      else
        fail "build with TSan"
      fi
      ;;
    fuzz)
      if [ "$fuzz_seconds" = "0" ]; then
        echo "== fuzz targets skipped"
      else
        echo "== every fuzz target for ${fuzz_seconds}s"
        ORL_BUILD_ROOT="$out" bash scripts/fuzz.sh "$fuzz_seconds" || fail "fuzz targets"
      fi
      ;;
  esac
done

if [ $status -ne 0 ]; then
  echo "reliability: FAILED: ${failed[*]}"
else
  echo "reliability: no findings (${stages[*]})"
fi
exit $status
