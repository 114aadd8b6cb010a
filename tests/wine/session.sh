#!/usr/bin/env bash
# Runs one command in a Wine session of its own: a private Xvfb of 1024 x 768, the Wine prefix
# of the Windows build (made once, then reused) and one wine server for every program the
# command starts, ended with it. ctest runs every test of the Windows program through it.
#
# Usage: tests/wine/session.sh BUILD_DIR COMMAND [ARG...]
set -euo pipefail
build=${1:?usage: tests/wine/session.sh BUILD_DIR COMMAND [ARG...]}
shift
# An end of the session's own steps that prints nothing else says where and why.
exit_report_label="wine session"
# shellcheck source=../support/exit_report.sh
. "$(dirname "$0")/../support/exit_report.sh"
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh" "$build"
# Before the X server's own exit handler: the programs end before their screen does.
trap 'exit_report $?; wineserver -k 2>/dev/null || true' EXIT
wine_display 1024x768
wine_prefix
# One server for the whole command: a program that starts while the last one's session is
# winding down would otherwise race its end.
wineserver -p
# Wine's own services start with the session's first program and outlive it, holding its output
# open: started here with none, ctest (also a ctest inside the command) sees a program's output
# end when the program does.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# The command's status is the session's; its failures are its own to report.
status=0
"$@" || status=$?
exit_reported=1
exit "$status"
