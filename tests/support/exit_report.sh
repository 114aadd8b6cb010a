# shellcheck shell=bash
# Makes a `set -e` test script that ends where none of its own checks reported say where and
# why: the failing command, its file and line, the functions it ran in, and its status or the
# signal that ended it. Without this such an end prints nothing, and a run that fails now and
# then cannot be told from one whose program failed. Sourced:
#
#   exit_report_label="name"     # the script's name in the report
#   ... trap 'exit_report $?; other cleanup' EXIT   # exit_report first, with the status
#   exit_reported=1              # set by the script's own reports before they exit
#   exit_report_context() {...}  # optional: what else the report shows (logs), on stderr
#
# The ERR trap is inherited by functions (set -E), so that a failure deep in one is seen where it
# happens. It only records and prints nothing: in the script's own shell bash runs it exactly
# where -e ends the script, but it runs in command substitutions and subshells too, where a
# failure is often expected (a probe, a comparison that finds a difference). Their records end
# with them and never reach the report, so no expected failure is ever reported.

set -E
exit_report_label=${exit_report_label:-$(basename "$0")}
exit_reported=""
exit_failed_at=""
exit_failed_cmd=""
exit_failed_status=""
exit_signal=""

# Records the command that failed ($3, with status $1 at line $2) and where it ran.
exit_record_failure() {
  exit_failed_status=$1
  exit_failed_cmd=$3
  exit_failed_at="${BASH_SOURCE[1]}:$2 in ${FUNCNAME[1]:-main}"
  local i
  for ((i = 1; i + 1 < ${#FUNCNAME[@]}; i++)); do
    exit_failed_at+=", called from ${BASH_SOURCE[i + 1]}:${BASH_LINENO[i]} in ${FUNCNAME[i + 1]}"
  done
  return 0
}
trap 'exit_record_failure "$?" "$LINENO" "$BASH_COMMAND"' ERR
# A signal ends the script through its EXIT trap, with the signal's usual status.
trap 'exit_signal=HUP; exit 129' HUP
trap 'exit_signal=INT; exit 130' INT
trap 'exit_signal=TERM; exit 143' TERM

# Prints the report when status $1 is not 0 and no check of the script has reported.
exit_report() {
  local status=$1 why
  [ "$status" -ne 0 ] && [ -z "$exit_reported" ] || return 0
  if [ -n "$exit_signal" ]; then
    why="it received SIG$exit_signal while running: $BASH_COMMAND"
  elif [ -n "$exit_failed_cmd" ] && [ "$exit_failed_status" = "$status" ]; then
    why="a command failed with status $status at $exit_failed_at: $exit_failed_cmd"
    if [ "$status" -gt 128 ]; then
      why+=" (status $status: the command was ended by SIG$(kill -l $((status - 128)) 2>/dev/null || echo "?"))"
    fi
  else
    why="exit $status without a report; the last command: $BASH_COMMAND"
  fi
  echo "$exit_report_label: FAIL: the script ended early, with status $status: $why" >&2
  if declare -F exit_report_context >/dev/null; then exit_report_context || true; fi
  return 0
}
