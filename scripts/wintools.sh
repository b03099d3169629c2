#!/usr/bin/env bash
# Builds the Windows tools that the Windows build's service tests run under Wine, from
# Debian's own source packages: the libcrypto DLL (named libcrypto64.dll, as the engine
# looks for it) with openssl.exe and the DLL it needs, and the stand-alone 7za.exe.
# The sources come through the ordinary apt client with a private apt state (source
# lists made from the machine's own "deb" entries), so the system's apt configuration
# is never touched. The results are kept in a cache folder keyed by the build recipe
# and the source versions; a run that finds them done builds nothing.
# Only what the tests and the engine use is built (see build_openssl and build_7zip),
# at -O1: these are test tools, never shipped.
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
# The time of each step, on the progress output (the cost of a cold build).
step_start=$SECONDS
took() { echo "wintools: $1 in $((SECONDS - step_start)) s" >&2; step_start=$SECONDS; }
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
[ $refresh -eq 1 ] && took "the source lists read"
declare -A version
while read -r p v; do version[$p]="$v"; done <"$known"
versions=""
for p in "${packages[@]}"; do
  [ -n "${version[$p]:-}" ] || fail "the versions of the sources are unknown: remove $apt_dir and run again."
  versions+="${versions:+_}$p-${version[$p]//[^A-Za-z0-9.+~-]/_}"
done

# The recipe's version is part of the folder's name: a set built by an older recipe
# (other tools, other options) is never taken for this one's.
recipe=r2
out="$cache/wintools-$recipe-$versions"
tools=(libcrypto64.dll libcrypto-3-x64.dll openssl.exe 7za.exe)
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

step_start=$SECONDS
fetch() {  # fetch PACKAGE VERSION: unpacks the source package into $work/PACKAGE
  mkdir -p "$work/src-$1" && (cd "$work/src-$1" && apt-get "${apt_opts[@]}" -q source "$1=$2") >>"$log" 2>&1 || return 1
  local d
  d="$(find "$work/src-$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -n "$d" ] && mv "$d" "$work/$1"
}
fetch openssl "${version[openssl]}" || fail "the sources cannot be had: apt-get source openssl failed (see $log)."
fetch 7zip "${version[7zip]}" || fail "the sources cannot be had: apt-get source 7zip failed (see $log)."
took "the sources fetched and unpacked"

# edit FILE PERL-EXPRESSION CHECK: rewrites FILE with the expression and fails when the
# result does not match the extended regular expression CHECK (a source version whose
# text moved is then a clear failure, not a build of something else).
edit() {
  perl -0pi -e "$2" "$1" && grep -Eq "$3" "$1" || { echo "wintools: $1 is not as expected: $2"; return 1; }
}

# libcrypto and openssl.exe. What is needed of them:
#  - the engine binds BIO_new_mem_buf, BIO_free, PEM_read_bio_RSAPublicKey,
#    PEM_read_bio_RSA_PUBKEY, PEM_read_bio_RSAPrivateKey, RSA_size, RSA_private_encrypt,
#    RSA_public_decrypt, RSA_free, EVP_sha256, EVP_md5, EVP_Digest and ERR_clear_error
#    (services/crypto_loader.cpp): RSA, PEM, the PKCS#1 and SubjectPublicKeyInfo codecs,
#    SHA-256 and MD5 of the default provider; the RSA_* calls are deprecated in 3.0, so
#    the deprecated interfaces stay;
#  - the tests run "openssl version", "genrsa -traditional [-3]", "rsa -RSAPublicKey_out"
#    and "-pubout", "rsautl -sign [-raw]", "pkeyutl -verifyrecover" and "dgst -sha256 /
#    -md5 -binary" (tests/services/service_test_support.cpp); key generation draws from
#    the AES-based random generator, so AES stays.
# So the other algorithms, protocols, engines, loadable modules and sockets are left out
# (each "no-" below drops its sources), openssl.exe is built with only those commands
# (plus enc and genpkey, which openssl.c and genrsa call into), and it is linked against
# libcrypto alone: TLS is never used, so libssl is not built at all. Those last three
# are edits of the apps' build files: OpenSSL 3.0 has no option that chooses commands.
openssl_cuts=(no-asm shared no-tests no-legacy no-module no-dso no-engine
  no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-poly1305 no-cmac no-des
  no-idea no-md4 no-mdc2 no-rc2 no-rc4 no-rmd160 no-seed no-siphash no-siv no-sm2
  no-sm3 no-sm4 no-whirlpool no-scrypt no-ocb no-gost no-dh no-dsa no-ec
  no-cms no-cmp no-ct no-ocsp no-ts no-srp no-srtp no-psk no-comp no-rfc3779
  no-sock no-async no-autoload-config no-multiblock no-nextprotoneg no-ssl-trace
  no-tls no-dtls no-ui-console no-uplink
  no-makedepend)  # a build from scratch needs no header dependencies: fewer processes
build_openssl() {
  cd "$work/openssl" || return 1
  # The commands' list; the file itself adds rsa, genrsa and rsautl while RSA and the
  # deprecated interfaces are built.
  edit apps/build.info 's/^\$OPENSSLSRC=\\\n(?:[^\n]*\\\n)*[^\n]*\n/\$OPENSSLSRC=openssl.c dgst.c enc.c genpkey.c pkeyutl.c version.c\n/m;
                        s/^(\s*DEPEND\[openssl\]=libapps\.a) \.\.\/libssl$/$1 ..\/libcrypto/m' \
    '^\$OPENSSLSRC=openssl\.c dgst\.c enc\.c genpkey\.c pkeyutl\.c version\.c$' &&
    grep -Eq '^\s*DEPEND\[openssl\]=libapps\.a \.\./libcrypto$' apps/build.info || return 1
  # The apps' common library without its TLS helpers (used by the TLS commands only).
  edit apps/lib/build.info 's/^(\$LIBAPPSSRC=apps\.c apps_ui\.c opt\.c fmt\.c) s_cb\.c s_socket\.c/$1/m' \
    '^\$LIBAPPSSRC=apps\.c apps_ui\.c opt\.c fmt\.c app_rand\.c' &&
    edit apps/lib/apps.c 's/^int ctx_set_verify_locations\(SSL_CTX \*ctx,.*?\n}\n//ms' '^int app_init\(long mesgwin\)' &&
    ! grep -q 'SSL_CTX_load_verify' apps/lib/apps.c &&
    edit apps/openssl.c 's/\bOPENSSL_init_ssl\(/OPENSSL_init_crypto(/' 'OPENSSL_init_crypto\(OPENSSL_INIT_ENGINE_ALL_BUILTIN' || return 1
  ./Configure mingw64 --cross-compile-prefix=$host- "${openssl_cuts[@]}" "CFLAGS=-O1 -pipe" &&
    make -j "$jobs" build_generated &&
    make -j "$jobs" libcrypto-3-x64.dll apps/openssl.exe
}

# 7za.exe: the stand-alone console program (its makefile links a Windows build
# statically, so that it needs only Windows' own DLLs). Every C++ file of 7-Zip begins
# with its folder's StdAfx.h, which includes Common/Common.h and with it all of
# <windows.h>; parsing that is most of the time of each file, so Common.h is compiled
# once as a precompiled header and put first in every C++ file ("-include", which is
# what the files do themselves anyway). The header is made with the makefile's own
# flags, so that the compiler takes it (it silently parses the header when it cannot).
# -O1 comes after the makefile's -O2 through FLAGS_FLTO, the last variable of its
# compile lines. The whole Alone bundle is built: a 7z-and-zip-only list (the updater
# archive and the zip test) leaves out only small C files and was not measurably faster.
build_7zip() {
  cd "$work/7zip/CPP/7zip/Bundles/Alone" || return 1
  local vars=(IS_MINGW=1 IS_X64=1 CC=$host-gcc CXX=$host-g++ RC=$host-windres FLAGS_FLTO=-O1)
  printf '#include "../../../Common/Common.h"\n' >orl-pch.h &&
    printf 'include makefile.gcc\norl-pch.h.gch: orl-pch.h\n\t$(CXX) $(CXXFLAGS) -x c++-header $<\n' >orl-pch.mak &&
    make -f orl-pch.mak "${vars[@]}" orl-pch.h.gch &&
    make -j "$jobs" -f makefile.gcc "${vars[@]}" "DEB_7Z_CXXFLAGS=-include orl-pch.h"
}
# The two builds run side by side: each has steps that keep one core only (OpenSSL's
# configuration, its generated headers and its links, 7-Zip's precompiled header), and
# the other fills the idle one. 7-Zip's output goes to a log of its own, appended after.
timed() {  # timed WHAT COMMAND...: runs the command, then says how long it took
  local start=$SECONDS
  "${@:2}" || return 1
  echo "wintools: $1 built in $((SECONDS - start)) s" >&2
}
(timed 7za.exe build_7zip) >"$log.7zip" 2>&1 &
seven=$!
trap 'kill "$seven" 2>/dev/null; rm -rf "$work" "$log.7zip"' EXIT
(timed "libcrypto and openssl.exe" build_openssl) >>"$log" 2>&1
openssl_status=$?
wait "$seven"
seven_status=$?
grep -h '^wintools: .* built in ' "$log" "$log.7zip" >&2
cat "$log.7zip" >>"$log"
[ $openssl_status -eq 0 ] || fail "the Windows libcrypto could not be built from the openssl sources (see $log)."
[ $seven_status -eq 0 ] || fail "the Windows 7za.exe could not be built from the 7zip sources (see $log)."
took "both built"

stage="$work/out"
mkdir -p "$stage"
cp "$work/openssl/libcrypto-3-x64.dll" "$work/openssl/apps/openssl.exe" "$stage/" &&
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
