# shellcheck shell=bash
# Finding the program's windows on the X screen with xdotool, for the scripts that drive the
# real program from outside. Sourced; the caller sets $work, a scratch folder.
#
# This xdotool (3.20160805) ends a search with an X error (BadWindow) when any window of the
# screen goes while it looks (a menu that closes, a dialog answered, Wine's own windows), even
# one it was not looking for: such a search is made again, so that a window that is there is
# never taken for one that is not.

# The ids of the windows that `xdotool search "$@"` finds, one a line; fails when there is none.
find_windows() {
  local out _
  for _ in 1 2 3 4 5; do
    if out=$(xdotool search "$@" 2>"$work/search.err"); then
      printf '%s\n' "$out"
      return 0
    fi
    grep -q "X Error" "$work/search.err" || return 1
  done
  return 1
}

# As find_windows, waiting up to $1 seconds for a window to be found; fails when none was.
wait_windows() {
  local deadline=$((SECONDS + $1))
  shift
  while ! find_windows "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
