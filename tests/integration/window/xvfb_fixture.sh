#!/usr/bin/env bash
# CTest fixture of the window tests: "start STATE [XVFB ARGS...]" starts Xvfb
# (with those extra arguments) on a free display and writes "DISPLAY PID" to
# STATE; "stop STATE" ends that server
# (SIGTERM, then SIGKILL). GNUstep's per-user daemons (gdnc, gpbs) may outlive
# it; no test counts on their presence or absence. Without
# Xvfb, start writes "none" and the tests skip.
set -u
action="${1:-}"
state="${2:-}"
shift 2 2>/dev/null || true
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: xvfb_fixture.sh start|stop STATE" >&2
  exit 2
fi

case "$action" in
  start)
    if ! command -v Xvfb >/dev/null 2>&1; then
      echo "none" > "$state"
      echo "xvfb_fixture: Xvfb is not installed; the window tests will skip"
      exit 0
    fi
    for n in $(seq 90 140); do
      if [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; then
        continue
      fi
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp "$@" >/dev/null 2>&1 &
      pid=$!
      for _ in $(seq 1 50); do
        if [ -e "/tmp/.X11-unix/X${n}" ]; then
          echo ":$n $pid" > "$state"
          echo "xvfb_fixture: Xvfb on :$n (pid $pid)"
          exit 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
          break
        fi
        sleep 0.1
      done
      kill "$pid" 2>/dev/null
    done
    echo "xvfb_fixture: no free display for Xvfb" >&2
    exit 1
    ;;
  stop)
    [ -f "$state" ] || exit 0
    read -r display pid < "$state" || true
    rm -f "$state"
    [ "$display" = "none" ] && exit 0
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null
    fi
    exit 0
    ;;
  *)
    echo "xvfb_fixture: unknown action $action" >&2
    exit 2
    ;;
esac
