#!/usr/bin/env bash
# Builds the Windows tools that the Windows build's service tests run under Wine, from
# Debian's own source packages: the libcrypto DLL (named libcrypto64.dll, as the engine
# looks for it) with openssl.exe and the DLLs it needs, and the stand-alone 7za.exe.
# The sources come through the ordinary apt client with a private apt state (source
# lists made from the machine's own "deb" entries), so the system's apt configuration
# is never touched. The results are kept in a cache folder keyed by the source
# versions; a run that finds them done builds nothing.
#   wintools.sh           prints progress, and as its last line the folder of the tools;
#                         on failure one sentence as its last line and a non-zero exit
#   ORL_JOBS              parallel build jobs (default: number of cores)
#   XDG_CACHE_HOME        the cache lies in $XDG_CACHE_HOME/orlsettings (default ~/.cache)
#   ORL_WINTOOLS_REFRESH  1 reads the source lists afresh even when the kept ones are
#                         younger than a day
set -uo pipefail
jobs="${ORL_JOBS:-$(nproc)}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orlsettings"
host=x86_64-w64-mingw32
packages=(openssl 7zip)

fail() {  # fail SENTENCE: the reason as the last line, and a non-zero exit
  echo "wintools: $*"
  exit 1
}
for tool in apt-get apt-cache dpkg-source make perl "$host-gcc" "$host-g++" "$host-strip"; do
  command -v "$tool" >/dev/null 2>&1 || fail "the Windows tools cannot be built: $tool is not installed (scripts/deps.sh installs it)."
done
mkdir -p "$cache" || fail "the cache folder $cache cannot be made."

# ---- The private apt state: kept in the cache so that the versions of a later run are
# known without reading the lists again (they are read afresh once a day).
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=$(id -un)")

# Writes one "deb-src" line for every "deb" entry of the machine: the one-line lists
# (/etc/apt/sources.list, sources.list.d/*.list) and the deb822 files (*.sources).
source_lines() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # A stanza ends at an empty line; fields are "Name: value", continuation lines are
    # indented. Only stanzas whose Types name "deb" and that are not disabled count.
    awk '
      function flush() {
        if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && tolower(enabled) != "no" && uris != "" && suites != "") {
          opts = ""
          if (signed != "") opts = opts " signed-by=" signed
          if (arch != "") opts = opts " arch=" arch
          if (opts != "") opts = "[" substr(opts, 2) "] "
          nu = split(uris, u, /[[:space:]]+/); ns = split(suites, s, /[[:space:]]+/)
          for (i = 1; i <= nu; i++) if (u[i] != "") for (j = 1; j <= ns; j++) if (s[j] != "")
            print "deb-src " opts u[i] " " s[j] (s[j] ~ /\/$/ ? "" : " " comps)
        }
        types = uris = suites = comps = signed = arch = enabled = ""; field = ""
      }
      /^#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]/ { next }   # continuation lines (an inline key): not used here
      {
        name = tolower($0); sub(/:.*/, "", name)
        value = $0; sub(/^[^:]*:[[:space:]]*/, "", value); sub(/[[:space:]]+$/, "", value)
        if (name == "types") types = value
        else if (name == "uris") uris = value
        else if (name == "suites") suites = value
        else if (name == "components") comps = value
        else if (name == "signed-by") signed = value
        else if (name == "architectures") arch = value
        else if (name == "enabled") enabled = value
      }
      END { flush() }' "$f"
  done
}

mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" || fail "the apt state folder $apt_dir cannot be made."
lines="$(source_lines | sort -u)"
[ -n "$lines" ] || fail "the sources cannot be had: this machine's apt configuration names no Debian archive (no deb entries)."
# The newest version of a source package in the private lists; empty when none.
source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk -v p="$1" '
    /^Package:/ { pkg = $2 } /^Version:/ && pkg == p { print $2 }' | {
    local best="" v
    while read -r v; do
      if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
    done
    echo "$best"
  }
}

# The versions found at the last reading of the lists ("package version" lines); the
# lists are read again when they are older than a day or the sources changed.
known="$apt_dir/versions"
refresh=1
if [ "${ORL_WINTOOLS_REFRESH:-0}" != "1" ] && [ -f "$apt_dir/sources.list" ] &&
   [ "$(cat "$apt_dir/sources.list")" = "$lines" ] && [ -n "$(find "$known" -mmin -1440 2>/dev/null)" ]; then
  refresh=0
fi
# Reads the lists afresh and writes the newest versions to $known; on failure prints
# the reason and returns 1.
read_lists() {
  printf '%s\n' "$lines" >"$apt_dir/sources.list"
  echo "wintools: reading the source lists" >&2
  if ! apt-get "${apt_opts[@]}" -q update >"$apt_dir/update.log" 2>&1; then
    echo "the sources cannot be had: apt-get update of the source lists failed (see $apt_dir/update.log)."
    return 1
  fi
  local found="" p v
  for p in "${packages[@]}"; do
    v="$(source_version "$p")"
    if [ -z "$v" ] && grep -q "Failed to fetch" "$apt_dir/update.log"; then
      echo "the sources cannot be had: the source lists could not be fetched from this machine's Debian archives (see $apt_dir/update.log)."
      return 1
    fi
    if [ -z "$v" ]; then
      echo "the sources cannot be had: the source package $p is in none of this machine's Debian archives."
      return 1
    fi
    found+="$p $v"$'\n'
  done
  printf '%s' "$found" >"$known.new" && mv "$known.new" "$known" || { echo "$known cannot be written."; return 1; }
}
if [ $refresh -eq 1 ] && ! why="$(read_lists)"; then
  # Offline with a set known from before: that set serves until the lists can be read.
  [ -f "$known" ] || fail "$why"
  echo "wintools: $why The versions of the last reading are used." >&2
fi
declare -A version
while read -r p v; do version[$p]="$v"; done <"$known"
versions=""
for p in "${packages[@]}"; do
  [ -n "${version[$p]:-}" ] || fail "the versions of the sources are unknown: remove $apt_dir and run again."
  versions+="${versions:+_}$p-${version[$p]//[^A-Za-z0-9.+~-]/_}"
done

out="$cache/wintools-$versions"
tools=(libcrypto64.dll libcrypto-3-x64.dll libssl-3-x64.dll openssl.exe 7za.exe)
if [ -f "$out/.done" ]; then
  echo "$out"
  exit 0
fi

# ---- Build in a scratch folder beside the results; only a finished set is published.
echo "wintools: building ${versions//_/, } for Windows ($jobs jobs; log in $cache/wintools-build.log)" >&2
work="$(mktemp -d "$cache/build.XXXXXX")" || fail "no scratch folder can be made in $cache."
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
log="$cache/wintools-build.log"
: >"$log"

fetch() {  # fetch PACKAGE VERSION: unpacks the source package into $work/PACKAGE
  mkdir -p "$work/src-$1" && (cd "$work/src-$1" && apt-get "${apt_opts[@]}" -q source "$1=$2") >>"$log" 2>&1 || return 1
  local d
  d="$(find "$work/src-$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -n "$d" ] && mv "$d" "$work/$1"
}
fetch openssl "${version[openssl]}" || fail "the sources cannot be had: apt-get source openssl failed (see $log)."
fetch 7zip "${version[7zip]}" || fail "the sources cannot be had: apt-get source 7zip failed (see $log)."

# libcrypto and openssl.exe: only the shared libraries and the program, no assembler
# (the cross assembler of the machine is not needed), no tests.
build_openssl() {
  cd "$work/openssl" &&
    ./Configure mingw64 --cross-compile-prefix=$host- no-asm shared no-tests &&
    make -j "$jobs" build_generated &&
    make -j "$jobs" libcrypto-3-x64.dll libssl-3-x64.dll apps/openssl.exe
}
(build_openssl) >>"$log" 2>&1 || fail "the Windows libcrypto could not be built from the openssl sources (see $log)."

# 7za.exe: the stand-alone console program (its makefile links a Windows build
# statically, so that it needs only Windows' own DLLs).
build_7zip() {
  cd "$work/7zip/CPP/7zip/Bundles/Alone" &&
    make -j "$jobs" -f makefile.gcc IS_MINGW=1 IS_X64=1 \
      CC=$host-gcc CXX=$host-g++ RC=$host-windres
}
(build_7zip) >>"$log" 2>&1 || fail "the Windows 7za.exe could not be built from the 7zip sources (see $log)."

stage="$work/out"
mkdir -p "$stage"
cp "$work/openssl/libcrypto-3-x64.dll" "$work/openssl/libssl-3-x64.dll" "$work/openssl/apps/openssl.exe" "$stage/" &&
  cp "$work/openssl/libcrypto-3-x64.dll" "$stage/libcrypto64.dll" &&
  cp "$(find "$work/7zip/CPP/7zip/Bundles/Alone" -name 7za.exe | head -n 1)" "$stage/7za.exe" ||
  fail "the built Windows tools were not where the builds put them (see $log)."
for t in "${tools[@]}"; do
  "$host-strip" "$stage/$t" || fail "$t could not be stripped."
done
cp "$known" "$stage/VERSIONS"
# Writable by the owner only, as the engine wants the places it loads code from.
chmod 755 "$stage" "${tools[@]/#/$stage/}" && chmod 644 "$stage/VERSIONS" ||
  fail "the tools' folder cannot be protected."
touch "$stage/.done"
rm -rf "$out"
mv "$stage" "$out" || fail "the finished tools cannot be moved to $out."
# Older sets are left for another clone that may still use them; a set is small.
echo "$out"
