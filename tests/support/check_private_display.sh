#!/bin/sh
# The private-display launcher: the command's status comes back, the X server
# (one that keeps what a client leaves for the next) and the session bus are
# there for the command, and everything it started is gone afterwards,
# whether the command ended or the launcher was stopped.
#
#   check_private_display.sh PATH/TO/private-display
set -eu
launcher=$1
work=$(mktemp -d)
# What a faulty launcher leaves behind is stopped here, by the pids it named.
cleanup() {
    for pid in $(cat "$work/xvfb" "$work/pids" 2>/dev/null); do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
gone() { # gone PID...: each one stops within 5 s
    for pid in "$@"; do
        i=0
        while alive "$pid"; do
            i=$((i + 1))
            [ "$i" -le 50 ] || fail "process $pid still runs"
            sleep 0.1
        done
    done
}

# The command's status, and its peers stopped once it ends.
status=0
"$launcher" --session-bus sh -c '
    echo "$PRIVATE_DISPLAY_XVFB_PID" >"$0/xvfb"
    echo "${DBUS_SESSION_BUS_ADDRESS#unix:path=}" | cut -d, -f1 >"$0/bus"
    xdotool getdisplaygeometry >/dev/null || exit 90
    # What one client leaves on the root window is there for the next one:
    # the server does not reset when its last client goes.
    xprop -root -f DIODEMO_KEPT 8s -set DIODEMO_KEPT yes || exit 92
    [ "$(xprop -root DIODEMO_KEPT)" = "DIODEMO_KEPT(STRING) = \"yes\"" ] || exit 92
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetId >/dev/null || exit 91
    exit 7' "$work" || status=$?
[ "$status" -eq 7 ] || fail "status $status, not the command's 7"
gone "$(cat "$work/xvfb")"
[ ! -e "$(cat "$work/bus")" ] || fail "the session bus socket is left behind"

# Without --session-bus the command gets no bus, not even the caller's.
status=0
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$launcher" sh -c \
    '[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]' || status=$?
[ "$status" -eq 0 ] || fail "the caller's session bus reached the command"

# Stopped from outside: the command and the X server go too.
"$launcher" sh -c 'echo "$$ $PRIVATE_DISPLAY_XVFB_PID" >"$0/pids.tmp"
    mv "$0/pids.tmp" "$0/pids"; exec sleep 60' "$work" &
launcher_pid=$!
i=0
until [ -s "$work/pids" ]; do
    i=$((i + 1))
    [ "$i" -le 100 ] || fail "the command never started"
    sleep 0.1
done
kill -TERM "$launcher_pid"
status=0
wait "$launcher_pid" || status=$?
[ "$status" -eq 143 ] || fail "status $status after SIGTERM, not 143"
# shellcheck disable=SC2046
gone $(cat "$work/pids")
echo "private-display: status, peers and clean-up as expected"
