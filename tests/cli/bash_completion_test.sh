#!/usr/bin/env bash
# The bash completion of orlsettings: sources the script and calls its function as bash
# does on a Tab (COMP_WORDS, COMP_CWORD), then checks COMPREPLY: commands, options,
# settings paths from the live settings (quoted and unquoted, --file honoured), the
# texts a value allows, file names, and the appliance edition's own tree.
#   bash_completion_test.sh ORLSETTINGS COMPLETION-SCRIPT
set -u
tool="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; script="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" ORL_REGISTRY_ROOT="$work/registry" ORL_DRM_ROOT="$work/drm"
mkdir -p "$work/drm"
# shellcheck source=/dev/null
source "$script"
failures=0

# complete WORD...: the words of the command line, the last one being completed.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _orlsettings
}
# expect WHAT [!]CANDIDATE...: each candidate is among COMPREPLY (with "!": is not).
expect() {
  local what="$1" c want found ok=1; shift
  for want in "$@"; do
    found=0
    for c in "${COMPREPLY[@]}"; do [ "$c" = "${want#!}" ] && found=1; done
    if [ "${want:0:1}" = "!" ]; then [ "$found" = 0 ] || ok=0; else [ "$found" = 1 ] || ok=0; fi
  done
  if [ "$ok" = 0 ]; then
    echo "FAIL: $what: wanted $*, got: ${COMPREPLY[*]:-nothing}"
    failures=$((failures + 1))
  fi
}
expect_only() {  # expect_only WHAT CANDIDATE...: COMPREPLY is exactly these
  local what="$1"; shift
  if [ "${COMPREPLY[*]:-}" != "$*" ]; then
    echo "FAIL: $what: wanted exactly $*, got: ${COMPREPLY[*]:-nothing}"
    failures=$((failures + 1))
  fi
}

complete_words "$tool" ""
expect "commands" get set describe recheck help '!__complete'
complete_words "$tool" des
expect_only "a command by its beginning" describe
complete_words "$tool" help des
expect_only "help's command" describe
complete_words "$tool" get --
expect "a command's options" --file --json --help

# Paths from the settings the command would work on: a profile group in one file only.
settings="$work/mine.bin"
"$tool" --file "$settings" create-group processing deinterlacing --name Movies --first-profile Film >/dev/null \
  || { echo "FAIL: could not make the group"; exit 1; }
rm -rf "$work/registry"
complete_words "$tool" --file "$settings" get 'processing\\Mo'
expect_only "unquoted: the folder, escaped for the shell" 'processing\\Movies\\'
complete_words "$tool" get 'processing\\Mo'
expect_only "the default settings have no such group" ""
complete_words "$tool" get "'PROCESSING\\artifactRemoval\\debandL"
expect_only "inside quotes: the value as it is, whatever the case typed" 'PROCESSING\artifactRemoval\debandLevel'
complete_words "$tool" get "'processing\\artifactR'"
expect_only "a word quoted whole: quoted the same, left open after a folder" "'processing\\artifactRemoval\\"
complete_words "$tool" get ""
expect "the top folders" 'processing\\' 'rendering\\' '!settings\\'

complete_words "$tool" set "'processing\\deinterlacing\\contentType'" ""
expect_only "the texts a value allows" auto film video
complete_words "$tool" set 'processing\\artifactRemoval\\debandActive' t
expect_only "a boolean's words" true
complete_words "$tool" set 'processing\\artifactRemoval\\debandLevel' ""
expect_only "nothing to offer for a number" ""

touch "$work/backup.ocfg"
cd "$work" || exit 1
complete_words "$tool" export back
expect_only "a file argument completes file names" backup.ocfg
complete_words "$tool" get --file back
expect_only "so does --file" backup.ocfg

# A display by its name, spaces escaped for the shell.
connector="$work/drm/card0-HDMI-A-1"
mkdir -p "$connector"
echo connected >"$connector/status"
echo 1920x1080 >"$connector/modes"
cp "$here/../data/edid/edid02.bin" "$connector/edid"
complete_words "$tool" get 'devices\\LG'
expect_only "a display by its name" 'devices\\LG\ Electronics\ LG\ HDR\ WFHD\\'

cp "$tool" "$work/TarnRender"
complete_words "$work/TarnRender" get sett
expect_only "the appliance edition's own tree" 'settings\\'

if [ "$failures" -ne 0 ]; then
  echo "$failures completion check(s) failed"
  exit 1
fi
echo "bash completion passed"
