#!/usr/bin/env bash
# Runs a command on the window tests' Xvfb: reads "DISPLAY PID" (or "none")
# from the fixture's STATE file, exports DISPLAY and runs the command; exits
# 77 (skip) when the fixture found no Xvfb.
set -u
state="${1:-}"
shift || true
if [ -z "$state" ] || [ "$#" -eq 0 ]; then
  echo "usage: with_xvfb_display.sh STATE COMMAND..." >&2
  exit 2
fi
read -r display _ < "$state" 2>/dev/null || display=none
if [ -z "${display:-}" ] || [ "$display" = "none" ]; then
  echo "SKIP: Xvfb is not installed; this test needs an X server"
  exit 77
fi
export DISPLAY="$display"
exec "$@"
