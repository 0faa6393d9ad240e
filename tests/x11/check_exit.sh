#!/bin/sh
# Starts the real program on a private X server with a session bus of its
# own, as a desktop has, clicks Exit and expects status 0: in the sanitizer
# build, a leak reported at exit fails it.
#
#   check_exit.sh DIODEMO
set -eu
program=$1
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/display"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

timeout 60 dbus-run-session -- "$program" >"$work/out.log" 2>&1 &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^DI / DO Demo $' | head -n 1)
# The middle of Exit (Button2 at 392,184, 57 x 57) in the window's client area.
xdotool mousemove --window "$window" 420 212 click 1
status=0
wait "$app" || status=$?
cat "$work/out.log"
if [ "$status" -ne 0 ]; then
    echo "diodemo exited with status $status" >&2
    exit 1
fi
