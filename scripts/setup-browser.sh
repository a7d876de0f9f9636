#!/usr/bin/env bash
# Installs the headless browser that tests the web page (tests/web/page_test.py)
# and runs its benchmark: Debian's Chromium, its WebDriver and Selenium for
# Python, only those that are missing. Safe to run again.
set -euo pipefail

packages=(chromium chromium-driver python3-selenium)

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
  apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq "${missing[@]}"
  for p in "${packages[@]}"; do
    installed "$p" || { echo "setup-browser: $p did not install" >&2; exit 1; }
  done
fi
