#!/usr/bin/env bash
# ./dev run with no display: fails with one line saying so, and says nothing
# else, so that it installed and built nothing first.
#
#   check_dev_run.sh DEV
set -euo pipefail
status=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$1" run >"$out" 2>"$err" || status=$?
if [ "$status" -eq 1 ] && [ ! -s "$out" ] &&
    [ "$(cat "$err")" = "No display to show the panel on (DISPLAY and WAYLAND_DISPLAY are unset)." ]; then
    echo "ok: ./dev run says at once that there is no display"
    exit 0
fi
echo "FAILED: ./dev run without a display: status $status, output:"
cat "$out" "$err"
exit 1
