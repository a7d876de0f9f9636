#!/usr/bin/env bash
# Installs what the Windows build and its tests need on Debian: the mingw-w64
# i686 cross compiler with the win32 thread model (whose runtime runs on
# Windows XP) and binutils (windres, objdump), wine with its 32-bit half
# (which needs the i386 architecture), Xvfb for the dialogs, and python3 for
# the check of the built DLL. The Windows scenario results are compared
# with those of a native build made alongside, so the native build's packages
# (scripts/deps.sh) come first. Only what is missing is installed; running it
# again changes nothing. Wine keeps its recommended packages (its fonts, the
# X extensions), which the dialogs need to look as they do on Windows.
set -euo pipefail

"$(dirname "$0")/deps.sh"

packages=(cmake ninja-build python3 g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 wine wine32:i386 xvfb)

sudo_cmd=()
[[ "$(id -u)" -ne 0 ]] && sudo_cmd=(sudo)
# Another apt or dpkg run may hold the lock for a while: wait for it.
apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  echo "setup-windows-deps: everything is installed"
  exit 0
fi

if [[ "$(dpkg --print-architecture)" != i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup-windows-deps: adding the i386 architecture for wine32"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
echo "setup-windows-deps: installing ${missing[*]}"
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq "${missing[@]}"

for p in "${packages[@]}"; do
  installed "$p" || { echo "setup-windows-deps: $p did not install" >&2; exit 1; }
done
