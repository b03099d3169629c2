#!/usr/bin/env bash
# Checks the DLL's export table (only orlSettings_* names, at least one) and its
# imports (only Windows system DLLs, so that it loads on a machine without the
# cross toolchain's run-time libraries).
set -euo pipefail
dll="$1"
[ -f "$dll" ] || { echo "check-dll: no such file: $dll"; exit 1; }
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
echo "check-dll: $n exports, all orlSettings_*; imports: $(echo $imports)"
