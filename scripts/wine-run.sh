#!/usr/bin/env bash
# Runs one Windows program under wine, in the wine prefix of a build folder;
# CTest uses it as the cross-compiling emulator of the windows preset.
#   scripts/wine-run.sh STATE_DIR PROGRAM.exe [ARGUMENTS...]
# The program's exit code is passed through; wine failing to start is an
# error, never a silent success.
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 STATE_DIR PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi
state=$(realpath -m "$1")
shift
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$0")/wine-env.sh"
tidyline_wine_env "$state"

if ! command -v wine >/dev/null; then
  echo "wine-run: wine is not installed (run scripts/setup-windows-deps.sh)" >&2
  exit 127
fi
if [[ ! -f "$state/prefix.ready" ]]; then
  echo "wine-run: no wine prefix in $state; the tests' set-up step creates it" \
       "(run the tests through ctest, or scripts/wine-session.sh start $state)" >&2
  exit 1
fi
# Only Windows programs: wine would start a Unix program too, but without
# passing its exit code back.
if [[ "$(head -c 2 "$1" 2>/dev/null)" != MZ ]]; then
  echo "wine-run: $1 is not a Windows program" >&2
  exit 1
fi
exec wine "$@"
