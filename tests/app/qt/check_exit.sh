#!/bin/sh
# Starts the real program on the X server and session bus it is given (run
# under tests/support/private-display --session-bus), clicks Exit and expects
# status 0: in the sanitizer build, a leak reported at exit fails it.
#
#   private-display --session-bus check_exit.sh DIODEMO
set -eu
program=$1
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "check_exit.sh: run it under private-display --session-bus" >&2
    exit 2
fi
work=$(mktemp -d)
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

timeout 60 "$program" >"$work/out.log" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^DI / DO Demo $' | head -n 1)
# The middle of Exit (Button2 at 392,184, 57 x 57) in the window's client area.
xdotool mousemove --window "$window" 420 212 click 1
status=0
wait "$app" || status=$?
app=
cat "$work/out.log"
if [ "$status" -ne 0 ]; then
    echo "diodemo exited with status $status" >&2
    exit 1
fi
