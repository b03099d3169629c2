#!/usr/bin/env bash
# Runs a Windows test program under Wine, headless, with a private prefix inside the
# build folder.
#
# The prefix is made once ("wineprefix-base", guarded by a lock so that programs
# started side by side by ctest wait for it) and every run gets a fresh copy of its
# own, removed when the run ends: programs never see each other's registry, and every run starts
# from an empty one. The copy hard-links the prefix's files (a few milliseconds) and
# copies the registry files, which Wine rewrites.
#   WINEPREFIX           use this prefix as it is instead (no copy)
#   ORL_WINE_BUILD_DIR   the folder that holds the prefixes (default: the program's)
set -u
exe="$1"; shift
build_dir="${ORL_WINE_BUILD_DIR:-$(cd "$(dirname "$exe")" && pwd)}"
export WINEDEBUG=-all
# No Mono, no Gecko, no menu entries: nothing to download or ask about.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# A fixed locale whatever the machine's: UTF-8 file names on the Unix side and the
# ANSI code page 1252 that the tests of 8-bit texts expect.
export LC_ALL=C.UTF-8
# Headless: no X display, no dialogs.
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

if [ -n "${WINEPREFIX:-}" ]; then
  exec "$wine" "$exe" "$@"
fi

base="$build_dir/wineprefix-base"
(
  flock 9
  if [ ! -f "$base/.ready" ]; then
    rm -rf "$base"
    mkdir -p "$base"
    WINEPREFIX="$base" "$wine" wineboot -i >/dev/null 2>&1
    WINEPREFIX="$base" "$wineserver" -w
    [ -f "$base/system.reg" ] && touch "$base/.ready"
  fi
) 9>"$build_dir/wineprefix.lock"
if [ ! -f "$base/.ready" ]; then
  echo "wine-run: could not create the Wine prefix in $base" >&2
  exit 1
fi

name="$(basename "$exe" .exe)"
# A prefix of its own for every run, also for runs of the same program started side
# by side (each gets its own wineserver, which is keyed by the prefix folder).
mkdir -p "$build_dir/wineprefix-runs"
prefix="$(mktemp -d "$build_dir/wineprefix-runs/$name.XXXXXX")" || exit 1
cleanup() {
  WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cp -al "$base/." "$prefix/"
for reg in "$prefix"/*.reg; do
  cp --remove-destination "$base/$(basename "$reg")" "$reg"
done
export WINEPREFIX="$prefix"
"$wine" "$exe" "$@"
status=$?
# The prefix's server goes with the program, so that ctest sees no process linger.
"$wineserver" -w 2>/dev/null || true
exit $status
