# shellcheck shell=bash
# One starter of private X servers for every script that needs a screen (the tests under Xvfb,
# Wayland and Wine, ./bench.sh, tools/screenshot.sh). Sourced.
#
#   start_xvfb 1024x768x24 [XVFB_OPTION...]   Xvfb on a free display, taking connections when
#                                             this returns; exports DISPLAY (":N")
#   stop_xvfb                                 ends every server started here
#
# Xvfb picks the display itself and writes its number to -displayfd once it is ready, so two
# scripts never race for a display. Every server ends with the script however it ends:
# start_xvfb adds stop_xvfb to the EXIT trap, after what the trap holds (a script's own EXIT
# trap is to be set before, so that its game ends before its X server).

xvfb_pids=()
xvfb_dir=""

start_xvfb() {
  local size=${1:?usage: start_xvfb WIDTHxHEIGHTxDEPTH [XVFB_OPTION...]} fd pid i display
  shift
  if [ -z "$xvfb_dir" ]; then
    xvfb_dir=$(mktemp -d)
    xvfb_stop_at_exit
  fi
  local numfile=$xvfb_dir/display-${#xvfb_pids[@]} log=$xvfb_dir/xvfb-${#xvfb_pids[@]}.log
  exec {fd}>"$numfile"
  Xvfb -displayfd "$fd" -screen 0 "$size" -nolisten tcp -noreset "$@" >"$log" 2>&1 &
  pid=$!
  exec {fd}>&-
  xvfb_pids+=("$pid")
  for ((i = 0; i < 400; i++)); do
    [ -s "$numfile" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$numfile" ]; then
    echo "Xvfb ($size) did not start: $(tail -n 20 "$log")" >&2
    return 1
  fi
  display=$(head -n1 "$numfile")
  export DISPLAY=":$display"
}

stop_xvfb() {
  local pid
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  xvfb_pids=()
  [ -z "$xvfb_dir" ] || rm -rf "$xvfb_dir"
  xvfb_dir=""
}

# Puts stop_xvfb at the end of the EXIT trap, unless the trap calls it already.
xvfb_stop_at_exit() {
  local current words
  current=$(trap -p EXIT)
  case "$current" in
    *stop_xvfb*) ;;
    "") trap stop_xvfb EXIT ;;
    *)
      # `trap -p` prints the words: trap -- 'COMMANDS' EXIT
      eval "words=($current)"
      trap -- "${words[2]}"$'\n'stop_xvfb EXIT
      ;;
  esac
}
