#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
  clang libclang-rt-14-dev
  zlib1g-dev libcurl4-openssl-dev libssl-dev openssl
  libz-mingw-w64-dev
  hwdata edid-decode p7zip-full
  libcli11-dev nlohmann-json3-dev libcpp-httplib-dev rapidjson-dev
  doxygen unzip dpkg-dev groff-base man-db
  chromium chromium-driver python3-selenium curl
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
