#!/usr/bin/env bash
# The Wine runner under programs started side by side: four runs of the same program,
# each started while the earlier ones are still running, each get a working prefix of
# their own and leave none behind.
#   wine_side_by_side.sh CHILD_EXE
set -u
child="$1"
here="$(cd "$(dirname "$0")" && pwd)"
run="$here/../../cmake/wine-run.sh"
build="$(cd "$(dirname "$child")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
pids=()
for i in 1 2 3 4; do
  # The child waits for its standard input, so it is still running when the next starts.
  mkfifo "$work/in$i"
  "$run" "$child" exit 7 "run $i" <"$work/in$i" >"$work/out$i" 2>&1 &
  pids+=($!)
  eval "exec $((10 + i))>\"\$work/in\$i\""
  # Wait (bounded) until the program runs under Wine before starting the next one.
  for _ in $(seq 100); do
    pgrep -f "orl_test_child.exe exit 7 run $i" >/dev/null && break
    sleep 0.1
  done
done
for i in 1 2 3 4; do
  fd=$((10 + i))
  printf 'run %s' "$i" >&$fd 2>/dev/null
  eval "exec $fd>&-"
done
for i in 1 2 3 4; do
  wait "${pids[$((i - 1))]}"
  code=$?
  if [ "$code" != 7 ]; then
    echo "FAIL: run $i exited $code"; sed 's/^/  /' "$work/out$i"
    failures=$((failures + 1))
  fi
done
left=$(find "$build/wineprefix-runs" -mindepth 1 -maxdepth 1 -name "$(basename "$child" .exe).*" 2>/dev/null | wc -l)
if [ "$left" != 0 ]; then
  echo "FAIL: $left run prefixes left behind"; failures=$((failures + 1))
fi
[ $failures = 0 ] && echo "side-by-side runs: all passed"
exit $(( failures > 0 ))
