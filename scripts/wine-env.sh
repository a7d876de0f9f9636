# shellcheck shell=bash
# Sourced by the wine scripts: the environment every wine process of one
# build folder shares. $1 is the folder that holds the wine state of a build
# (the prefix, the Xvfb display number and the logs).
tidyline_wine_env() {
  local state=$1
  export WINEPREFIX="$state/prefix"
  export WINEARCH=win32
  # No wine debug chatter in test output, no Mono or Gecko installer pop-ups,
  # no desktop menu entries written to the user's home.
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [[ -s "$state/display" ]]; then
    DISPLAY=":$(<"$state/display")"
    export DISPLAY
  fi
}
