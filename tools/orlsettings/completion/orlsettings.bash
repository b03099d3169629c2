# Bash completion of orlsettings and of its appliance edition, TarnRender: commands,
# options, settings paths and the texts a value allows. The candidates come from the
# program itself (its hidden command __complete), which reads the live settings, so the
# paths are those of the settings the command would work on (--file included).
# Installed as share/bash-completion/completions/orlsettings; source it to try it.

# A word as the program sees it: quotes around it dropped, else the shell's backslash
# escapes undone.
_orlsettings_unquote() {
  local q="${1:0:1}"
  case "$q" in
    \'|\")
      local w="${1:1}"
      [ "${w: -1}" = "$q" ] && w="${w%?}"
      printf '%s' "$w" ;;
    *) printf '%s' "$1" | sed -e 's/\\\(.\)/\1/g' ;;
  esac
}

_orlsettings() {
  local cur="${COMP_WORDS[COMP_CWORD]}" word candidate folder=""
  local -a words=()
  COMPREPLY=()
  for word in "${COMP_WORDS[@]:1:COMP_CWORD}"; do
    words+=("$(_orlsettings_unquote "$word")")
  done
  local program="${COMP_WORDS[0]}"
  [ "${program:0:1}" = "~" ] && program="$HOME${program:1}"
  local candidates
  candidates="$("$program" __complete -- "${words[@]}" 2>/dev/null)" || return 0
  [ -n "$candidates" ] || return 0
  if [ "$candidates" = "!file" ]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
  fi
  while IFS= read -r candidate; do
    # A folder of the settings goes on with its children: no space after it.
    [ "${candidate: -1}" = "\\" ] && folder=1
    case "$cur" in
      # Inside an open quote readline inserts the candidate as it is and closes the
      # quote after the last one.
      \'|\"|\'*[^\']|\"*[^\"]) COMPREPLY+=("$candidate") ;;
      # A word quoted whole is replaced whole: the candidate quoted the same way, left
      # open after a folder.
      \'*|\"*)
        if [ -n "$folder" ] && [ "${candidate: -1}" = "\\" ]; then
          COMPREPLY+=("${cur:0:1}$candidate")
        else
          COMPREPLY+=("${cur:0:1}$candidate${cur:0:1}")
        fi ;;
      *) COMPREPLY+=("$(printf '%q' "$candidate")") ;;
    esac
  done <<< "$candidates"
  [ -n "$folder" ] && compopt -o nospace 2>/dev/null
  return 0
}

complete -F _orlsettings orlsettings TarnRender
