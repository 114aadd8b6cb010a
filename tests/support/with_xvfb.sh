#!/usr/bin/env bash
# Runs a command with a private X server as its display, ended with it:
#   with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
size=${1:?usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]}
shift
start_xvfb "$size"
"$@"
