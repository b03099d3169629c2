#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers)
# and runs each from its seed corpus for a bounded time, ORL_JOBS targets side by side
# (each still runs its full time on a core of its own).
#   bash scripts/fuzz.sh [seconds] [target...]   (default 20 s, every fuzz/*_fuzz.cpp)
#   bash scripts/fuzz.sh --campaign SECONDS [target...]
#       a campaign: one target after the other, each SECONDS in libFuzzer's fork mode on
#       ORL_CAMPAIGN_CORES cores (default: all), a finding kept and the run going on;
#       fuzz/corpus/<name>/ is then merged anew (-merge=1): its named seeds, and of its
#       other inputs and the campaign's only those that add coverage and are at most
#       ORL_CAMPAIGN_KEEP_BYTES long (default 8192), so that the corpus stays small.
#       Findings stay in <build>/fuzz/campaign/<target>/findings/; a table of runs, runs per second,
#       coverage, findings and the change in the corpus' file count ends the run.
#   ORL_BUILD_ROOT  folder for the build (default: build)
#   ORL_JOBS        parallel build jobs and targets run at once (default: number of cores)
# Exits non-zero when a target finds a fault or does not build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
campaign=""
if [ "${1:-}" = "--campaign" ]; then
  campaign=1
  shift
  [[ "${1:-}" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh --campaign SECONDS [target...]" >&2; exit 2; }
fi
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
# What the targets are built from: the commit, and whether sources differed from it.
built="$(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
[ -z "$(git status --porcelain --untracked-files=no -- . ':!fuzz/corpus' 2>/dev/null)" ] || built="$built with local changes"
started=$SECONDS
cmake --build "$out" -j "$jobs" --target "${targets[@]}"
echo "   build: $((SECONDS - started)) s"
started=$SECONDS

if [ -n "$campaign" ]; then
  cores="${ORL_CAMPAIGN_CORES:-$(nproc)}"
  keep="${ORL_CAMPAIGN_KEEP_BYTES:-8192}"
  rows=()
  status=0
  for name in "${targets[@]}"; do
    short="${name%_fuzz}"
    corpus="fuzz/corpus/$short" dir="$out/campaign/$name"
    rm -rf "$dir/corpus" "$dir/merge.txt"
    mkdir -p "$corpus" "$dir/corpus" "$dir/findings"
    cp -r "$corpus"/. "$dir/corpus"/ 2>/dev/null || true
    echo "-- $name: ${seconds} s on $cores cores"
    begin=$SECONDS
    # Fork mode: jobs of a few seconds each in child processes, their new inputs added
    # to the working corpus; crashes, time-outs and running out of memory are written
    # to findings/ and the campaign goes on.
    "$out/$name" -fork="$cores" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$dir/findings/" \
      "$dir/corpus" >"$dir/fuzz.log" 2>&1 || true
    took=$((SECONDS - begin))
    # The last status line of the fork mode: "#RUNS: cov: N ft: N corp: N exec/s N
    # oom/timeout/crash: A/B/C time: Ts job: J ...".
    last="$(grep -E '^#[0-9]+: cov: ' "$dir/fuzz.log" | tail -n 1 || true)"
    runs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
    cov="$(sed -E 's/.* cov: ([0-9]+) .*/\1/' <<<"$last")"
    [ -n "$runs" ] || runs=0
    [ -n "$cov" ] || cov=0
    findings=$(find "$dir/findings" -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
    # The committed corpus anew: its named seeds, then of everything else (what earlier
    # campaigns kept and what this one found) only the inputs that add coverage.
    before=$(find "$corpus" -type f | wc -l)
    rm -rf "$dir/merged" && mkdir -p "$dir/merged"
    find "$corpus" -maxdepth 1 -regextype posix-extended -type f ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$dir/merged"/ \;
    if "$out/$name" -merge=1 -merge_control_file="$dir/merge.txt" -timeout=10 -rss_limit_mb=2048 \
         "$dir/merged" "$corpus" "$dir/corpus" >"$dir/merge.log" 2>&1; then
      find "$corpus" -maxdepth 1 -regextype posix-extended -type f -regex '.*/[0-9a-f]{40}' -delete
      find "$dir/merged" -maxdepth 1 -regextype posix-extended -type f -regex '.*/[0-9a-f]{40}' \
        -size -$((keep + 1))c -exec cp {} "$corpus"/ \;
    else
      echo "   merge of $name failed (see $dir/merge.log); fuzz/corpus/$short left as it was"
    fi
    added=$(( $(find "$corpus" -type f | wc -l) - before ))
    rows+=("$(printf '%-24s %12s %10s %9s %9s %9s' "$name" "$runs" "$((runs / (took > 0 ? took : 1)))" "$cov" "$findings" "$added")")
    [ "$findings" -eq 0 ] || { status=1; echo "   findings of $name in $dir/findings/"; }
  done
  echo
  printf '%-24s %12s %10s %9s %9s %9s\n' target runs runs/s coverage findings corpus+
  printf '%s\n' "${rows[@]}"
  echo "   campaign: $((SECONDS - started)) s, $cores cores, built from $built"
  exit $status
fi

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
