#!/usr/bin/env bash
# Starts and stops what the Windows tests of one build folder run in: an Xvfb
# display and a wine prefix, both kept in STATE_DIR. CTest calls it as the
# set-up and clean-up of the tests that run under wine.
#   scripts/wine-session.sh start STATE_DIR
#   scripts/wine-session.sh stop STATE_DIR
# The prefix is created once and kept; the display lives from start to stop.
set -euo pipefail
if (($# != 2)) || [[ $1 != start && $1 != stop ]]; then
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
fi
action=$1
state=$(realpath -m "$2")
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$0")/wine-env.sh"

fail() {
  echo "wine-session: $*" >&2
  exit 1
}

# The Xvfb this script started for STATE_DIR, if it still runs.
xvfb_pid() {
  local pid
  [[ -s "$state/xvfb.pid" ]] || return 1
  pid=$(<"$state/xvfb.pid")
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]] || return 1
  echo "$pid"
}

stop_xvfb() {
  local pid i
  if pid=$(xvfb_pid); then
    kill "$pid"
    for ((i = 0; i < 50; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$state/xvfb.pid" "$state/display"
}

stop_wine() {
  tidyline_wine_env "$state"
  if [[ -d "$WINEPREFIX" ]] && command -v wineserver >/dev/null; then
    # Ends the wine processes of this prefix only, then waits for its server.
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    timeout 30 wineserver -w >/dev/null 2>&1 || true
  fi
}

start_xvfb() {
  local i pid
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (run scripts/setup-windows-deps.sh)"
  # Xvfb picks a free display and writes its number to descriptor 3 once it
  # accepts connections. Every descriptor is redirected so that CTest does
  # not wait for the server to close this step's output.
  rm -f "$state/display"
  : >"$state/display.new"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$state/display.new" </dev/null >"$state/xvfb.log" 2>&1 &
  pid=$!
  echo "$pid" >"$state/xvfb.pid"
  for ((i = 0; i < 100; i++)); do
    if [[ "$(<"$state/display.new")" =~ ^[0-9]+$ ]]; then
      mv "$state/display.new" "$state/display"
      echo "wine-session: Xvfb (pid $pid) on display :$(<"$state/display")"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$state/xvfb.log" >&2 || true
  stop_xvfb
  fail "Xvfb did not start"
}

# What this script sets in a prefix. Raising the number applies changed
# settings to a prefix made before, without making it again.
settings_version=3

apply_settings() {
  {
    # A crashing test program must end with its exit code, not wait for
    # someone to close wine's crash dialog.
    timeout 120 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
      # No window manager runs on the Xvfb display: wine draws the dialogs'
      # captions and frames itself, as Windows does, so that users (and the
      # pictures of the dialogs) see them.
      timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f
  } </dev/null >>"$state/wineboot.log" 2>&1 || fail "wine could not write its registry"
  # Wine draws the close box with its Marlett font, which a prefix does not
  # list by itself: without it the box shows the letter "r".
  local marlett
  for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf; do
    [[ -f "$marlett" ]] || continue
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" &&
      timeout 120 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v 'Marlett (TrueType)' /t REG_SZ /d marlett.ttf /f </dev/null >>"$state/wineboot.log" 2>&1 ||
      fail "wine could not register its Marlett font"
    break
  done
  timeout 120 wineserver -w
  echo "$settings_version" >"$state/prefix.ready"
}

# Creates the prefix on first use. A prefix whose creation was interrupted
# lacks the ready mark and is made again from scratch.
make_prefix() {
  tidyline_wine_env "$state"
  command -v wine >/dev/null || fail "wine is not installed (run scripts/setup-windows-deps.sh)"
  if [[ -f "$state/prefix.ready" ]]; then
    [[ "$(<"$state/prefix.ready")" == "$settings_version" ]] || apply_settings
    return 0
  fi
  rm -rf "$WINEPREFIX"
  echo "wine-session: creating the wine prefix $WINEPREFIX"
  if ! timeout 600 wine wineboot --init </dev/null >"$state/wineboot.log" 2>&1; then
    cat "$state/wineboot.log" >&2
    fail "wine could not create its prefix"
  fi
  apply_settings
}

case $action in
  start)
    mkdir -p "$state"
    stop_wine
    stop_xvfb
    start_xvfb
    make_prefix
    ;;
  stop)
    stop_wine
    stop_xvfb
    ;;
esac
