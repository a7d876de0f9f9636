#!/usr/bin/env bash
# Installs the headless browser that tests the web page (tests/web/page_test.py)
# and runs its benchmark: Debian's Chromium, its WebDriver and Selenium for
# Python, only those that are missing (with the native build's packages).
# Safe to run again.
set -euo pipefail
exec "$(dirname "$0")/deps.sh" browser
