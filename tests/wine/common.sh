# Shared by the Wine scripts: the Wine prefix kept in the build folder, and an X server.
#
#   . tests/wine/common.sh BUILD_DIR
#   wine_prefix              # makes the prefix once (about 10 s), then reuses it
#   wine_display 1024x768    # a private Xvfb of that size, unless MORVA_WINE_DISPLAY names a display
# Wine must not offer to download Mono or Gecko (nothing downloads here) and keeps its logs quiet.

wine_build=${1:?usage: . tests/wine/common.sh BUILD_DIR}
export WINEPREFIX="$wine_build/wine-prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEARCH=win64
# shellcheck source=../support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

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

# The screen of the Wine programs: a private Xvfb of size $1 (WxH) with a black root window,
# ended by stop_xvfb or at exit; or the display MORVA_WINE_DISPLAY names.
wine_display() {
  if [ -n "${MORVA_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$MORVA_WINE_DISPLAY
  else
    start_xvfb "${1:-1024x768}x24" -br
  fi
}
