#!/usr/bin/env bash
# Smoke run of the Windows build of orlsettings under Wine: a fresh default, a write
# read back by a new process, a refused write, export and import, and the appliance
# edition under the appliance's program name.
#   wine_smoke.sh ORLSETTINGS_EXE ORLSETTINGS_DLL
set -u
exe="$1"; dll="$2"
here="$(cd "$(dirname "$0")" && pwd)"
run="$here/../../cmake/wine-run.sh"
build="$(cd "$(dirname "$exe")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ORL_WINE_BUILD_DIR="$build"
failures=0

# A Unix path as Wine's Z: drive names it.
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | sed 's|/|\\|g')"; }
settings="$(winpath "$work/settings.bin")"
blob="$(winpath "$work/backup.ocfg")"

# tool PROGRAM ARGS...: runs under Wine; sets $out (without carriage returns), $err, $code.
tool() {
  local program="$1"; shift
  "$run" "$program" "$@" >"$work/out" 2>"$work/err"
  code=$?
  out="$(tr -d '\r' <"$work/out")"
  err="$(tr -d '\r' <"$work/err")"
}
expect() {  # expect WHAT CONDITION...
  local what="$1"; shift
  if ! "$@"; then
    echo "FAIL: $what (exit $code)"; echo "  stdout: $out"; echo "  stderr: $err"
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$1" <<<"$2"; }

tool "$exe" --file "$settings"
expect "fresh default summary" [ "$code" = 0 ]
expect "summary names the renderer edition" has "Edition:       renderer" "$out"
expect "the missing file is built" [ -s "$work/settings.bin" ]

tool "$exe" set 'processing\artifactRemoval\debandLevel' 2 --file "$settings"
expect "set an integer" [ "$code" = 0 ]
# Every run gets a fresh Wine prefix, so this reads the settings file alone.
tool "$exe" get 'processing\artifactRemoval\debandLevel' --file "$settings" --json
expect "get it back in a new process" has '"value": 2' "$out"

tool "$exe" set 'processing\artifactRemoval\debandLevel' 9 --file "$settings"
expect "out-of-range write refused" [ "$code" = 1 ]
expect "refusal shows the range" has "which allows 0..2." "$err"

tool "$exe" export "$blob" --file "$settings"
expect "export" [ "$code" = 0 ]
expect "exported blob" [ "$(head -c 4 "$work/backup.ocfg")" = "ocfg" ]
printf 'not settings' >"$work/junk.bin"
tool "$exe" import "$(winpath "$work/junk.bin")" --file "$settings"
expect "import of a foreign file refused" [ "$code" = 1 ]
expect "says it is no settings blob" has "is not a settings blob." "$err"

# The commands that describe, search, compare, reset, dump and load.
tool "$exe" describe debandLevel --file "$settings" --json
expect "describe gives the parsed range" has '"maximum": 2' "$out"
expect "describe gives the page's tab" has '"tab": "ArtifactTab"' "$out"
tool "$exe" find 'DEBAND*' --file "$settings"
expect "find prints full paths" has 'processing\artifactRemoval\debandLevel' "$out"
tool "$exe" diff --file "$settings" --json
expect "diff shows the changed value with its default" has '"default": 0' "$out"
tool "$exe" dump --file "$settings"
printf '%s\n' "$out" >"$work/dump.json"
expect "dump holds the value" has '"value": 2' "$out"
tool "$exe" reset 'processing\artifactRemoval' --file "$settings"
expect "reset a folder" [ "$code" = 0 ]
tool "$exe" get 'processing\artifactRemoval\debandLevel' --file "$settings"
expect "reset brought the default back" [ "$out" = 0 ]
tool "$exe" load "$(winpath "$work/dump.json")" --file "$settings"
expect "load the dump" [ "$code" = 0 ]
tool "$exe" get 'processing\artifactRemoval\debandLevel' --file "$settings"
expect "load brought the value back" [ "$out" = 2 ]
tool "$exe" get 'processing/artifactRemoval' --file "$settings" --json
expect "errors are JSON with --json" has '"exit": 1' "$out"
tool "$exe" frobnicate
expect "an unknown command points to --help" has "--help" "$err"
expect "an unknown command is named as such" has 'No command "frobnicate" exists.' "$err"

# Arguments that begin with "/" are values, not Windows-style options.
tool "$exe" set 'config\folders\measurementFolder' /x --file "$settings"
expect "a text value /x is taken" [ "$code" = 0 ]
tool "$exe" get 'config\folders\measurementFolder' --file "$settings"
expect "and read back" [ "$out" = /x ]
tool "$exe" create-group processing deinterlacing --name Movies --first-profile Film --file "$settings"
expect "a group for rules" [ "$code" = 0 ]
tool "$exe" set 'processing\Movies\autoselectRules' "// comment" --file "$settings"
expect "rules that begin with // are taken" [ "$code" = 0 ]
tool "$exe" get 'processing\Movies\autoselectRules' --file "$settings"
expect "and read back" [ "$out" = "// comment" ]
tool "$exe" set 'processing\Movies\autoselectRules' "if (srcfps > 30 and hdr) 'Film'" --file "$settings"
expect "rules with an error are refused" [ "$code" = 1 ]
expect "with the hint" has "Each comparison needs its own brackets" "$err"
tool "$exe" edid "$(winpath "$work")"
expect "a folder as EDID file is refused" [ "$code" = 1 ]

cp "$exe" "$work/TarnRender.exe"
cp "$dll" "$work/"
tool "$work/TarnRender.exe" --json --file "$(winpath "$work/tarn.bin")"
expect "appliance edition under its program name" has '"edition": "appliance"' "$out"
tool "$work/TarnRender.exe" set hdrShadowRecovery 4 --file "$settings"
expect "the appliance refuses to change the renderer's settings file" [ "$code" = 1 ]
expect "and says whose they are" has "holds the renderer's settings" "$err"
tool "$work/TarnRender.exe" get hdrShadowRecovery --file "$settings"
expect "reads of it go on" [ "$code" = 0 ]

# A direct lens recall needs no display; with nothing listening it is no success. Port 9
# (discard) on the loopback address has no listener here.
tool "$exe" lens sony 127.0.0.1 2 --port 9 --community SONY
expect "lens recall without a projector fails" [ "$code" = 1 ]
expect "says nothing could be reached" has "No connection could be made to the projector at 127.0.0.1." "$err"
tool "$exe" lens jvc 127.0.0.1 2 --port 9 --password secret12 --json
expect "lens outcome in JSON" has '"outcome": "unreachable"' "$out"

if [ "$failures" -ne 0 ]; then
  echo "$failures smoke check(s) failed"
  exit 1
fi
echo "orlsettings.exe smoke run passed"
