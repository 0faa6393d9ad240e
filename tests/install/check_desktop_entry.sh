#!/usr/bin/env bash
# The menu entry validates with nothing to say: desktop-file-validate exits 0
# on hints, and a hint (a category without a main category, say) is a fault.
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
echo "ok: desktop-file-validate has nothing to say about $(basename "$1")"
