#!/usr/bin/env bash
# The menu entry validates with nothing to say: desktop-file-validate exits 0
# on hints, and a hint (a category without a main category, say) is a fault.
# And it starts the panel as a window of its own: the validators pass an entry
# that would open a terminal beside it, or start another program.
#
#   check_desktop_entry.sh DESKTOP_FILE
set -euo pipefail
status=0
output=$(desktop-file-validate "$1" 2>&1) || status=$?
if [ "$status" -ne 0 ] || [ -n "$output" ]; then
    echo "FAILED: desktop-file-validate $1 (status $status):"
    echo "$output"
    exit 1
fi
for line in Type=Application Exec=diodemo Terminal=false; do
    if ! grep -qxF "$line" "$1"; then
        echo "FAILED: $1 does not say $line:"
        grep "^${line%%=*}=" "$1" || echo "(no ${line%%=*} key)"
        exit 1
    fi
done
echo "ok: desktop-file-validate has nothing to say about $(basename "$1"), which starts diodemo without a terminal"
