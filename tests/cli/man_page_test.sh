#!/usr/bin/env bash
# The generated man page orlsettings(1): groff reads it without a warning, `man -l`
# shows its sections, every command the program lists, and paths with their
# backslashes as the help writes them.
#   man_page_test.sh PAGE ORLSETTINGS
set -u
page="$1"; tool="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -s "$page" ] || { echo "FAIL: no man page at $page"; exit 1; }
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
shown="$(MANWIDTH=200 man -l "$page" 2>&1)" || fail "man -l failed: $shown"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
  grep -qx "$section" <<<"$shown" || fail "no section $section"
done
commands="$(HOME=/nonexistent "$tool" __complete -- "")"
[ "$(wc -l <<<"$commands")" -gt 20 ] || fail "the program listed too few commands: $commands"
for command in $commands; do
  grep -qE "^ +$command( |$)" <<<"$shown" || fail "the command $command is not described"
done
grep -qF 'processing\artifactRemoval\debandLevel' <<<"$shown" || fail "a path lost its backslashes"
grep -qF -- '--file' <<<"$shown" || fail "options lost their minus signs"
grep -qF "ORLSETTINGS_LOCK_TIMEOUT" <<<"$shown" || fail "the environment is missing"
grep -qE "^orlsettings [0-9]+\.[0-9]+\.[0-9]+ " <<<"$shown" || fail "the footer names no version"

if [ "$failures" -ne 0 ]; then
  echo "$failures man page check(s) failed"
  exit 1
fi
echo "man page passed"
