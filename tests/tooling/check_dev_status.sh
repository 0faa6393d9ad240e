#!/usr/bin/env bash
# Each test command of ./dev exits with the suite's failure: a failing suite
# must fail CI, which runs these commands and reads nothing but their status.
# The build, the package checks, Wine and its X server are stand-ins that
# succeed; the suite (ctest) is one that passes or fails as a case asks, so a
# "|| true", or a launcher that loses its command's status, shows. The
# passing case shows that the stand-ins are all a command needs.
#
#   check_dev_status.sh DEV
set -euo pipefail
dev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
. "$(dirname "$0")/standin.sh"
standin_dir "$work/bin"
standin dpkg-query "printf 'install ok installed'"
standin dpkg '[ "$1" = --print-foreign-architectures ] && echo i386; exit 0'
standin cmake 'exit 0'
standin ctest 'exit "${STANDIN_CTEST_STATUS:?}"'
# tests/support/win32/with-wine: a display number on fd 3, then a server that runs
# until it is stopped; a prefix with the folders Wine would make; the faces
# to copy are Wine's, which this machine need not have.
standin Xvfb 'echo 99 >&3; exec 3>&-; exec sleep 600'
standin wineboot 'mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"'
standin wine 'exit 0'
standin wineserver 'exit 0'
standin cp 'case "$*" in */usr/share/wine/*) exit 0 ;; esac; exec /bin/cp "$@"'

failed=0
for command in test sanitize tsan windows-test; do
    for suite in 0 8; do
        status=0
        STANDIN_CTEST_STATUS=$suite "$dev" "$command" >"$work/out" 2>&1 || status=$?
        if { [ $suite -eq 0 ] && [ $status -eq 0 ]; } || { [ $suite -ne 0 ] && [ $status -ne 0 ]; }; then
            echo "ok: ./dev $command with a suite that exits $suite: status $status"
        else
            echo "FAILED: ./dev $command with a suite that exits $suite: status $status, output:"
            sed 's/^/  /' "$work/out"
            failed=1
        fi
    done
done
exit $failed
