#!/usr/bin/env bash
# Checks the DLL's export table (only orlSettings_* names) and its imports (only
# Windows system DLLs).
set -euo pipefail
dll="$1"
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"
exports="$(printf '%s\n' "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{f=1;next} f&&/^\s*\[/{print $NF;next} f&&!/^\s*$/{f=0}')"
bad_exports="$(printf '%s\n' "$exports" | grep -v '^orlSettings_' | grep -v '^$' || true)"
imports="$(printf '%s\n' "$dump" | awk '/DLL Name:/{print tolower($3)}')"
allowed='^(kernel32|user32|advapi32|ws2_32|winhttp|wininet|ole32|oleaut32|shell32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
bad_imports="$(printf '%s\n' "$imports" | grep -v -E "$allowed" || true)"
n=$(printf '%s\n' "$exports" | grep -c '^orlSettings_' || true)
if [ -n "$bad_exports" ] || [ -n "$bad_imports" ]; then
  echo "check-dll: unexpected exports: ${bad_exports:-none}; unexpected imports: ${bad_imports:-none}"
  exit 1
fi
echo "check-dll: $n exports, all orlSettings_*; imports: $(echo $imports)"
