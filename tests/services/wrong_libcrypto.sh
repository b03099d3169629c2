#!/usr/bin/env bash
# The control of the Windows services tests: they use the libcrypto they are given. With
# a wrong library in its place (a Windows program, which loads as a module but has none
# of the functions) the cases that need it must fail, and fail because it did not load.
#   wrong_libcrypto.sh WINE-RUN TEST-PROGRAM
# Skipped (exit 77) when the run names no tools (ORL_TEST_WIN_TOOLS).
set -u
wine_run="$1" program="$2"
tools="${ORL_TEST_WIN_TOOLS:-}"
if [ -z "$tools" ] || [ ! -f "$tools/libcrypto64.dll" ]; then
  echo "skipped: ${ORL_TEST_WIN_TOOLS_MISSING:-ORL_TEST_WIN_TOOLS names no folder of the Windows tools}"
  exit 77
fi
wrong="$(mktemp -d)" || exit 1
trap 'rm -rf "$wrong"' EXIT
cp -p "$tools"/* "$wrong/" && cp "$tools/7za.exe" "$wrong/libcrypto64.dll" || exit 1
log="$wrong/run.log"
ORL_TEST_WIN_TOOLS="$wrong" bash "$wine_run" "$program" --gtest_filter='Rsa.*:ServiceTools.*' >"$log" 2>&1
status=$?
if [ $status -eq 0 ]; then
  echo "wrong_libcrypto: the services tests passed with a wrong libcrypto64.dll: they do not use the given one"
  exit 1
fi
if ! grep -q "the installed libcrypto must load" "$log"; then
  echo "wrong_libcrypto: the run failed, but not because the wrong libcrypto did not load:"
  tail -n 40 "$log"
  exit 1
fi
echo "wrong_libcrypto: with a wrong libcrypto64.dll the cases that need it fail ($(grep -c '^\[  FAILED  \]' "$log") lines of failures)"
