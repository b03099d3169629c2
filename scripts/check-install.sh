#!/usr/bin/env bash
# Checks what a user of the library gets: installs the native build into a scratch
# prefix and builds the example hosts (examples/) against it through pkg-config and
# through find_package, and runs them; makes the .deb, unpacks it into a scratch root
# (dpkg -x) and runs the tool and a host from there; with a Windows build, makes the
# zip, checks its contents, builds the C example with mingw-w64 against it and runs
# it and the tool under Wine.
#   check-install.sh NATIVE-BUILD [WINDOWS-BUILD]
# Everything it makes goes below NATIVE-BUILD/install-check; the user's own settings
# are never touched (the settings files and the registry root are scratch ones).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "$1" && pwd)"
windows="${2:+$(cd "$2" && pwd)}"
scratch="$native/install-check"
rm -rf "$scratch"
mkdir -p "$scratch"
version="$(sed -n 's/^project(orlSettings VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "check-install: no version in CMakeLists.txt"; exit 1; }
export ORL_REGISTRY_ROOT="$scratch/registry"
fail() { echo "check-install: $*"; exit 1; }

# The example hosts with their settings file in the scratch folder.
run_hosts() {  # run_hosts LABEL PROGRAM...
  local label="$1"; shift
  for p in "$@"; do
    "$p" "$scratch/settings-$label.bin" > "$scratch/$label-$(basename "$p").out" 2>&1 \
      || { cat "$scratch/$label-$(basename "$p").out"; fail "$label: $(basename "$p") failed"; }
  done
  echo "check-install: $label: $(for p in "$@"; do printf '%s ' "$(basename "$p")"; done)ran"
}

# 1. cmake --install into a scratch prefix.
prefix="$scratch/prefix"
cmake --install "$native" --prefix "$prefix" > "$scratch/install.log"
for f in include/orlSettings.h include/orlSettingsVersion.h bin/orlsettings lib/liborlSettings.so \
         lib/pkgconfig/orlsettings.pc lib/cmake/orlSettings/orlSettingsConfig.cmake \
         lib/cmake/orlSettings/orlSettingsConfigVersion.cmake share/man/man1/orlsettings.1 \
         share/bash-completion/completions/orlsettings; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
# The installed man page and completion are the tool's: the page names this version,
# the completion asks the installed tool.
grep -q "orlsettings $version" "$prefix/share/man/man1/orlsettings.1" || fail "the installed man page names another version"
got="$(HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" bash -c \
  'source "$1"; COMP_WORDS=("$2" des); COMP_CWORD=1; _orlsettings; echo "${COMPREPLY[*]}"' \
  _ "$prefix/share/bash-completion/completions/orlsettings" "$prefix/bin/orlsettings")"
[ "$got" = describe ] || fail "the installed completion offered \"$got\" for \"des\""
[ "$("$prefix/bin/orlsettings" --version)" = "orlsettings $version (library $version)" ] \
  || fail "the installed tool's --version: $("$prefix/bin/orlsettings" --version)"

# 2. The examples through pkg-config.
build_with_pkgconfig() {  # build_with_pkgconfig PREFIX-LIBDIR OUT-FOLDER
  local pc="$1/pkgconfig" out="$2"
  mkdir -p "$out"
  [ "$(PKG_CONFIG_PATH="$pc" pkg-config --modversion orlsettings)" = "$version" ] || fail "pkg-config: wrong version"
  local flags libdir
  flags="$(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs orlsettings)"
  libdir="$(PKG_CONFIG_PATH="$pc" pkg-config --variable=libdir orlsettings)"
  # shellcheck disable=SC2086
  cc -std=c11 -Wall -Werror -o "$out/c_host" "$root/examples/c_host.c" $flags -Wl,-rpath,"$libdir"
  # shellcheck disable=SC2086
  c++ -std=c++17 -Wall -Werror -o "$out/cpp_host" "$root/examples/cpp_host.cpp" $flags -Wl,-rpath,"$libdir"
}
build_with_pkgconfig "$prefix/lib" "$scratch/pkgconfig"
run_hosts pkgconfig "$scratch/pkgconfig/c_host" "$scratch/pkgconfig/cpp_host"

# 3. The examples through find_package(orlSettings CONFIG).
cmake -S "$root/examples" -B "$scratch/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$scratch/cmake.log"
cmake --build "$scratch/cmake" >> "$scratch/cmake.log"
run_hosts cmake "$scratch/cmake/c_host" "$scratch/cmake/cpp_host"
# The version file refuses another major version.
if cmake -S "$root/examples" -B "$scratch/cmake-major" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
     -DORL_EXAMPLES_VERSION=$(( ${version%%.*} + 1 )).0 > "$scratch/cmake-major.log" 2>&1; then
  fail "find_package accepted orlSettings $version for a request of the next major version"
fi

# 4. The .deb, unpacked into a scratch root.
cpack --config "$native/CPackConfig.cmake" -B "$scratch/packages" > "$scratch/cpack-deb.log" 2>&1
deb="$scratch/packages/orlsettings_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $deb"
info="$(dpkg-deb --info "$deb")"
grep -q "^ Depends: .*libc6" <<< "$info" || fail "the .deb names no dependencies"
dpkg -x "$deb" "$scratch/deb-root"
usr="$scratch/deb-root/usr"
[ "$("$usr/bin/orlsettings" --version)" = "orlsettings $version (library $version)" ] \
  || fail "the packaged tool's --version"
for f in share/man/man1/orlsettings.1 share/bash-completion/completions/orlsettings; do
  [ -e "$usr/$f" ] || fail "the .deb has no usr/$f"
done
"$usr/bin/orlsettings" --file "$scratch/settings-deb.bin" > "$scratch/deb-summary.out" \
  || { cat "$scratch/deb-summary.out"; fail "the packaged tool's summary failed"; }
build_with_pkgconfig "$usr/lib" "$scratch/deb-hosts"
run_hosts deb "$scratch/deb-hosts/c_host"
echo "check-install: $(basename "$deb"): the tool and a host run from the unpacked package"

# 5. The Windows zip and the C example under Wine.
if [ -n "$windows" ]; then
  cpack --config "$windows/CPackConfig.cmake" -B "$scratch/packages" > "$scratch/cpack-zip.log" 2>&1
  zip="$scratch/packages/orlsettings-$version-win64.zip"
  [ -f "$zip" ] || fail "cpack made no $zip"
  (cd "$scratch" && rm -rf zip && mkdir zip && cd zip && unzip -q "$zip")
  top="$scratch/zip/orlsettings-$version-win64"
  for f in bin/orlSettings.dll bin/orlsettings.exe lib/liborlSettings.dll.a lib/orlSettings.def \
           include/orlSettings.h include/orlSettingsVersion.h README.md; do
    [ -e "$top/$f" ] || fail "the zip has no $f"
  done
  bash "$root/scripts/check-dll.sh" "$top/bin/orlSettings.dll" "$top/lib/orlSettings.def" > /dev/null \
    || fail "the zipped DLL does not match the zipped .def"
  win="$scratch/windows"
  mkdir -p "$win"
  flags="$(PKG_CONFIG_LIBDIR="$top/lib/pkgconfig" PKG_CONFIG_SYSROOT_DIR= pkg-config --cflags --libs orlsettings)"
  # shellcheck disable=SC2086
  x86_64-w64-mingw32-gcc-posix -std=c11 -Wall -Werror -o "$win/c_host.exe" "$root/examples/c_host.c" $flags
  cp "$top/bin/orlSettings.dll" "$top/bin/orlsettings.exe" "$win/"
  # The runs share the Windows build's Wine prefix base; each gets a copy of its own.
  export ORL_WINE_BUILD_DIR="$windows"
  settings="Z:$(printf '%s' "$win/settings.bin" | tr / '\\')"
  bash "$root/cmake/wine-run.sh" "$win/c_host.exe" "$settings" > "$scratch/wine-c_host.out" 2>&1 \
    || { cat "$scratch/wine-c_host.out"; fail "the Windows C example failed under Wine"; }
  got="$(bash "$root/cmake/wine-run.sh" "$win/orlsettings.exe" --version 2>&1 | tr -d '\r')"
  [ "$got" = "orlsettings $version (library $version)" ] || fail "the zipped tool's --version under Wine: $got"
  echo "check-install: $(basename "$zip"): contents, exports, the C example and the tool under Wine"
fi
echo "check-install: all passed"
