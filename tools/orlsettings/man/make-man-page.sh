#!/usr/bin/env bash
# Makes the man page orlsettings(1) from the program's own help: the description,
# usage and options of `orlsettings --help`, every command it lists with the arguments
# and options of `orlsettings help COMMAND`, and the closing parts of the help (exit
# codes, settings file, paths, environment, examples) as sections of their own. Run by
# the build, so the page always says what the program says.
#   make-man-page.sh ORLSETTINGS VERSION OUT
set -euo pipefail
tool="$1"; version="$2"; out="$3"
# The help must not depend on the user's settings: it reads none, but keep it away.
export HOME="${TMPDIR:-/tmp}" XDG_CONFIG_HOME="${TMPDIR:-/tmp}/orlsettings-man-$$"

# Text as roff shows it literally: backslashes and minus signs escaped, and a control
# character at the start of a line defused.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

help="$("$tool" --help)"
description="$(sed -n 1p <<<"$help")"
tmp="$out.tmp"
mkdir -p "$(dirname "$out")"
{
  echo ".TH ORLSETTINGS 1 \"\" \"orlsettings $version\" \"User Commands\""
  echo ".SH NAME"
  echo "orlsettings \\- $(sed -e 's/\.$//' <<<"${description,}" | roff)"
  echo ".SH SYNOPSIS"
  echo ".B orlsettings"
  echo "[\\fIOPTIONS\\fR] [\\fICOMMAND\\fR [\\fIARGUMENTS\\fR]]"
  echo ".SH DESCRIPTION"
  roff <<<"$description"
  echo "Run without a command it prints the summary of the settings. Run under the name"
  echo ".B TarnRender"
  echo "it works on the settings of the appliance edition."

  section=""     # the heading the lines below belong to
  commands=0     # whether the command lists have begun
  footer=0       # whether the closing parts have begun
  while IFS= read -r line; do
    case "$line" in
      "$description"|Usage:*) continue ;;
    esac
    if [ -z "$line" ]; then
      [ "$footer" = 1 ] && echo ".fi"
      section=""
      continue
    fi
    if [ "${line:0:1}" != " " ] && [ -z "$section" ]; then
      title="${line%%:*}"
      rest="${line#*:}"
      if [ "$title" = "Options" ]; then
        echo ".SH OPTIONS"; echo ".nf"; section=options; footer=1; continue
      fi
      if [ "$commands" = 0 ] && [ "$footer" = 1 ] && [ -z "$rest" ] && [ "$title" != "Exit codes" ]; then
        echo ".SH COMMANDS"; commands=1
      fi
      if [ "$commands" = 1 ] && [ "$section" = "" ] && [ -z "$rest" ] && [ "$title" != "Exit codes" ]; then
        [ "$title" = "Subcommands" ] && title="Help"
        echo ".SS $(roff <<<"$title")"; section=commands; footer=0; continue
      fi
      commands=2
      case "$title" in
        "Exit codes") name="EXIT STATUS" ;;
        "Settings file"*) name="FILES" ;;
        Environment) name="ENVIRONMENT" ;;
        Examples) name="EXAMPLES" ;;
        *) name="$(tr '[:lower:]' '[:upper:]' <<<"$title")" ;;
      esac
      echo ".SH $name"
      echo ".nf"
      # A heading with its text on the same line: the text alone.
      [ "$title" = "${line%:}" ] || roff <<<"${rest# }"
      section=footer; footer=1
      continue
    fi
    if [ "$section" = commands ]; then
      read -r command text <<<"$line"
      echo ".TP"
      echo ".B $(roff <<<"$command")"
      roff <<<"$text"
      # The command's own arguments and options (the common ones are under OPTIONS).
      # Blocks of its help, less the common options and a heading left alone.
      own="$("$tool" help "$command" | sed -n '2,$p' | awk '
        function flush() { if (n > 1 || block ~ /^Usage/) printf "%s", block; block = ""; n = 0 }
        /^  (-h,--help|--file TEXT|--json) / { next }
        /^$/ { flush(); next }
        { block = block $0 "\n"; n++ }
        END { flush() }')"
      if [ -n "$own" ]; then
        echo ".RS"; echo ".nf"; roff <<<"$own"; echo ".fi"; echo ".RE"
      fi
      continue
    fi
    roff <<<"$line"
  done <<<"$help"
  [ "$footer" = 1 ] && echo ".fi"
  echo ".SH SEE ALSO"
  echo "The README and docs/CONFIGURATION.md of orlSettings."
} >"$tmp"
mv "$tmp" "$out"
