#!/usr/bin/env bash
# Installs the Debian packages the native build and its tests need, only
# those that are missing. Safe to run again.
#
# The plug-in's resources (.rc) are compiled with windres even on Linux, and
# windres runs the mingw C preprocessor over the script, which includes the
# Windows resource headers (winresrc.h): so the mingw-w64 i686 C compiler
# (win32 thread model) and its headers are needed, not only its binutils.
# Inkscape runs under Xvfb for the test of the Inkscape extension.
#
# `scripts/deps.sh web` adds what the page's build and its tests need
# (scripts/web): Debian's emscripten with Node, dpkg-dev to unpack Debian's
# source of pugixml, and Fritzing's parts, half of the sample of drawings the
# page is compared with the command on. `scripts/deps.sh browser` adds the
# headless browser that tests the page: Debian's Chromium, its WebDriver and
# Selenium for Python. `scripts/deps.sh npm` adds npm, which packs and tries
# the npm package, where no npm came with Node already.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev hyperfine time pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libpugixml-dev libcli11-dev libfmt-dev libfast-float-dev nlohmann-json3-dev zlib1g-dev librsvg2-bin python3
          binutils-mingw-w64-i686 gcc-mingw-w64-i686-win32 mingw-w64-i686-dev
          inkscape xvfb xauth)
for extra in "$@"; do
  case "$extra" in
    web) packages+=(emscripten nodejs dpkg-dev fritzing-parts) ;;
    browser) packages+=(chromium chromium-driver python3-selenium) ;;
    npm) command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "deps: unknown set $extra (web, browser, npm)" >&2; exit 2 ;;
  esac
done

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # Another apt or dpkg run may hold the lock for a while: wait for it.
  apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq "${missing[@]}"
  for p in "${packages[@]}"; do
    installed "$p" || { echo "deps: $p did not install" >&2; exit 1; }
  done
fi
