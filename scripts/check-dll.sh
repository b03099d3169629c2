#!/usr/bin/env bash
# Checks the DLL's export table (only orlSettings_* names, at least one, exactly those
# listed in cmake/orlSettings.def, the file installed for hosts) and its imports (only
# Windows system DLLs, so that it loads on a machine without the cross toolchain's
# run-time libraries).
#   check-dll.sh DLL [DEF]
set -euo pipefail
dll="$1"
def="${2:-$(cd "$(dirname "$0")/.." && pwd)/cmake/orlSettings.def}"
[ -f "$dll" ] || { echo "check-dll: no such file: $dll"; exit 1; }
[ -f "$def" ] || { echo "check-dll: no such file: $def"; exit 1; }
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"
# The names of "[Ordinal/Name Pointer] Table": one "[   n] name" line each, up to a blank line.
exports="$(printf '%s\n' "$dump" | awk '
  /\[Ordinal\/Name Pointer\] Table/ { f = 1; next }
  f && /^[[:space:]]*\[[[:space:]]*[0-9]+\]/ { print $NF; next }
  f { f = 0 }')"
n=$(printf '%s\n' "$exports" | grep -c '^orlSettings_' || true)
bad_exports="$(printf '%s\n' "$exports" | grep -v '^orlSettings_' | grep -v '^$' || true)"
imports="$(printf '%s\n' "$dump" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)"
allowed='^(kernel32|user32|gdi32|advapi32|ws2_32|winhttp|wininet|ole32|oleaut32|shell32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
bad_imports="$(printf '%s\n' "$imports" | grep -v -E "$allowed" | grep -v '^$' || true)"
if [ "$n" -eq 0 ] || [ -n "$bad_exports" ] || [ -n "$bad_imports" ]; then
  echo "check-dll: $n orlSettings_* exports; unexpected exports: ${bad_exports:-none}; unexpected imports: ${bad_imports:-none}"
  exit 1
fi
# The version resource: exactly one, naming the DLL and the project's version.
version="$(sed -n 's/^project(orlSettings VERSION \([0-9.]*\).*/\1/p' "$(cd "$(dirname "$0")/.." && pwd)/CMakeLists.txt")"
# (No reader in these pipelines stops early: under pipefail a writer cut off counts as a failure.)
resources="$(printf '%s\n' "$dump" | awk '/Resource Directory section/ { f = 1 } f && /Entry: ID: 0x000010,/ { v = 1; next }
  v && !done && /Language Table/ { sub(/.*IDs: /, ""); print; done = 1 }')"
texts="$(strings -el "$dll")"
file_name="$(grep -A1 -x OriginalFilename <<< "$texts" || true)"
product_version="$(grep -A1 -x ProductVersion <<< "$texts" || true)"
if [ "$resources" != "1" ] || ! grep -qx orlSettings.dll <<< "$file_name" \
   || ! grep -qx "$version" <<< "$product_version"; then
  echo "check-dll: the DLL needs one version resource (it has ${resources:-none}) naming orlSettings.dll and version $version"
  exit 1
fi
# The .def file's EXPORTS: one name per line after the EXPORTS line; ";" starts a comment.
listed="$(sed -e 's/;.*//' "$def" | awk 'f && NF { print $1 } /^[[:space:]]*EXPORTS/ { f = 1 }' | sort -u)"
built="$(printf '%s\n' "$exports" | grep '^orlSettings_' | sort -u)"
unlisted="$(comm -13 <(printf '%s\n' "$listed") <(printf '%s\n' "$built"))"
missing="$(comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$built"))"
if [ -n "$unlisted" ] || [ -n "$missing" ]; then
  for name in $unlisted; do
    echo "check-dll: the DLL exports $name, which $def does not list: add the line \"  $name\" to its EXPORTS"
  done
  for name in $missing; do
    echo "check-dll: $def lists $name, which the DLL does not export: remove it from the .def file or export it"
  done
  exit 1
fi
echo "check-dll: $n exports, all orlSettings_*, exactly those of $(basename "$def"); version resource $version; imports: $(echo $imports)"
