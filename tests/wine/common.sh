# Shared by the Wine scripts: the Wine prefix kept in the build folder, and an X server.
#
#   . tests/wine/common.sh BUILD_DIR
#   wine_prefix            # makes the prefix once (about 10 s), then reuses it
#   start_xvfb 1024x768    # sets DISPLAY unless MORVA_WINE_DISPLAY names one already
# Wine must not offer to download Mono or Gecko (nothing downloads here) and keeps its logs quiet.

wine_build=${1:?usage: . tests/wine/common.sh BUILD_DIR}
export WINEPREFIX="$wine_build/wine-prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEARCH=win64
wine_xvfb_pid=""

wine_prefix() {
  if [ ! -f "$WINEPREFIX/.morva-prefix-2" ]; then
    echo "Making the Wine prefix in $WINEPREFIX (once) ..."
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Wine has neither Times New Roman nor Comic Sans MS: Debian's look-alikes stand in.
    local reg=$WINEPREFIX/fonts.reg
    # A program that crashes prints Wine's backtrace on stderr instead of waiting in a dialog.
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Times New Roman"="Liberation Serif"\r\n"Comic Sans MS"="Comic Neue"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n' >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.morva-prefix-2"
  fi
}

start_xvfb() {
  local size=${1:-1024x768} numfile
  if [ -n "${MORVA_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$MORVA_WINE_DISPLAY
    return
  fi
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -br 3>"$numfile" >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
  [ -s "$numfile" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$numfile")"
  rm -f "$numfile"
}

stop_xvfb() {
  if [ -n "$wine_xvfb_pid" ]; then
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
  fi
}
