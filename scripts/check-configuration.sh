#!/usr/bin/env bash
# Checks that docs/CONFIGURATION.md lists every environment variable and every registry
# key and value that the library and the tool name in their sources (tests, fuzz targets
# and benchmarks excluded). Each name must appear in the reference in backticks.
#   check-configuration.sh [SOURCE-ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
doc="$root/docs/CONFIGURATION.md"
[ -f "$doc" ] || { echo "check-configuration: no $doc"; exit 1; }
cd "$root"
sources=()
# Every source folder of the library and the tool: all top-level folders but those of
# tests, fuzz targets, benchmarks, examples, documentation and build trees.
while IFS= read -r -d '' f; do sources+=("$f"); done < <(
  find . -mindepth 2 -type f \( -name '*.cpp' -o -name '*.h' \) \
    -not -path './tests/*' -not -path './fuzz/*' -not -path './bench/*' -not -path './examples/*' \
    -not -path './docs/*' -not -path './build/*' -not -path './build-*' -not -path './.*' -print0)
[ ${#sources[@]} -gt 0 ] || { echo "check-configuration: no sources found below $root"; exit 1; }

# Environment variables: names given to getenv-like calls (a wrapper named after the
# call counts too, such as EnvironmentVariable(L"APPDATA")), written as 8-bit or as wide
# texts (L"...", u"...", U"...", u8"..."), and every "ORL_..." text.
env_names="$( {
  grep -hoE '(getenv|GetEnvVar|EnvironmentVariable[AW]?)\([[:space:]]*(u8|[uUL])?"[A-Za-z_][A-Za-z0-9_]*"' "${sources[@]}" \
    | sed -E 's/.*"([A-Za-z0-9_]+)"/\1/'
  grep -hoE '"ORL_[A-Z0-9_]*[A-Z0-9]"' "${sources[@]}" | tr -d '"'
} | sort -u)"

# Registry keys: texts that start with a top-level key below a hive.
key_names="$(grep -hoE '[uL]?"(Software|SOFTWARE|System|SYSTEM)(\\\\[^"\\]+)+(\\\\)?"' "${sources[@]}" \
  | sed -E 's/^[uL]?"//; s/"$//; s/\\\\/\\/g; s/\\$//' | sort -u)"

# Registry values: the name argument (the third) of the registry calls, a text or a
# constant whose definition is a text (a forwarding function's parameter is skipped:
# its callers' texts are found where they call the registry).
value_args="$(grep -hoE 'Reg(Read|Write|Remove)Value\([^,()]+,[^,()]+,[[:space:]]*[^,()]+' "${sources[@]}" \
  | grep -v 'const WideString&' | sed -E 's/.*,[[:space:]]*//' | sort -u)"
value_names=""
for a in $value_args; do
  if [[ "$a" =~ ^[uL]?\"(.*)\"$ ]]; then
    value_names+="${BASH_REMATCH[1]}"$'\n'
  elif [[ "$a" =~ ^k[A-Za-z0-9_]+$ ]]; then
    v="$(grep -hoE "$a\[\][[:space:]]*=[[:space:]]*[uL]?\"[^\"]*\"" "${sources[@]}" | sed -E '1!d; s/.*"([^"]*)"/\1/')"
    [ -n "$v" ] || { echo "check-configuration: registry value name $a: no text definition found"; exit 1; }
    value_names+="$v"$'\n'
  elif [[ "$a" =~ ^[a-z][A-Za-z0-9_]*$ ]]; then
    :  # a parameter of a function that forwards a name its callers give as a text
  else
    echo "check-configuration: registry value name \"$a\" is neither a text nor a k... constant: name it by one"
    exit 1
  fi
done
value_names="$(printf '%s' "$value_names" | sort -u)"

missing=0
check() {  # check KIND NAME PATTERN: the reference must hold PATTERN (fixed text)
  if ! grep -qF -- "$3" "$doc"; then
    echo "check-configuration: the $1 $2 is read or written but not in docs/CONFIGURATION.md: add it there (in backticks)"
    missing=1
  fi
}
n_env=0; n_key=0; n_value=0
for v in $env_names; do check "environment variable" "$v" "\`$v\`"; n_env=$((n_env + 1)); done
while IFS= read -r k; do
  [ -n "$k" ] || continue
  check "registry key" "$k" "$k"; n_key=$((n_key + 1))
done <<< "$key_names"
while IFS= read -r v; do
  [ -n "$v" ] || continue
  check "registry value" "$v" "\`$v\`"; n_value=$((n_value + 1))
done <<< "$value_names"
[ "$n_env" -gt 0 ] && [ "$n_key" -gt 0 ] && [ "$n_value" -gt 0 ] \
  || { echo "check-configuration: found $n_env variables, $n_key keys, $n_value values: the patterns no longer match the sources"; exit 1; }
[ $missing -eq 0 ] || exit 1
echo "check-configuration: $n_env environment variables, $n_key registry keys, $n_value registry values, all in docs/CONFIGURATION.md"
