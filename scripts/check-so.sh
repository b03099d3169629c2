#!/usr/bin/env bash
# Checks the Linux library's dynamic symbol table: its defined symbols are the
# orlSettings_* exports (at least one) and the four shims LocalAlloc, LocalFree,
# GetLastError and SetLastError, nothing else.
set -euo pipefail
so="$1"
[ -f "$so" ] || { echo "check-so: no such file: $so"; exit 1; }
symbols="$(nm -D --defined-only "$so" | awk '{ print $NF }')"
n=$(printf '%s\n' "$symbols" | grep -c '^orlSettings_' || true)
bad="$(printf '%s\n' "$symbols" | grep -v -E '^(orlSettings_.*|LocalAlloc|LocalFree|GetLastError|SetLastError)$' | grep -v '^$' || true)"
shims=$(printf '%s\n' "$symbols" | grep -c -E '^(LocalAlloc|LocalFree|GetLastError|SetLastError)$' || true)
if [ "$n" -eq 0 ] || [ "$shims" -ne 4 ] || [ -n "$bad" ]; then
  echo "check-so: $n orlSettings_* exports, $shims of 4 shims; unexpected symbols: ${bad:-none}"
  exit 1
fi
echo "check-so: $n exports, all orlSettings_*, and the 4 shims"
