#!/usr/bin/env bash
# The main job on a fresh machine: installs what is missing, builds the native
# configuration and runs the command-line host with the arguments given. Without any it
# prints the summary of the settings it finds (the built-in defaults on a fresh
# machine); "serve" starts the settings editor in the browser.
#   ORL_JOBS        parallel build jobs (default: number of cores)
#   ORL_BUILD_ROOT  folder of the build trees (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
jobs="${ORL_JOBS:-$(nproc)}"
out="${ORL_BUILD_ROOT:-build}/native"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_TESTS=OFF >/dev/null
cmake --build "$out" -j "$jobs"
if [ -x "$out/orlsettings" ]; then
  exec "$out/orlsettings" "$@"
fi
echo "run: the library is built ($out/liborlSettings.so), but this build has no command-line host" \
     "(tools/orlsettings) yet, so there is nothing to run." >&2
exit 1
