#!/usr/bin/env bash
# diodemo --version: the version and the libqel.so the loader gave the
# program, diodemo's own or a board maker's, printed without a window (Qt's
# X11 platform and no display: a window would end the program with an error).
#
#   check_version.sh DIODEMO VERSION BOARD_LIB
set -euo pipefail
exe=$1 version=$2 board=$3
. "$(dirname "$0")/check.sh"

said() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" "$exe" --version; }
line() { sed -n "$1p"; }
path() { line 2 | sed -n 's/^driver library: //p' | xargs realpath -e; }

own=$(said env)
check "it ends with 0 and names the version" test "$(line 1 <<<"$own")" = "diodemo $version"
check "it names the build's libqel.so" \
    test "$(path <<<"$own")" = "$(realpath "$(dirname "$exe")/libqel.so")"
check "it is diodemo's own" \
    test "$(line 3 <<<"$own")" = "  diodemo's own driver library, version $version"

board_said=$(said env LD_LIBRARY_PATH="$(dirname "$board")")
check "a board maker's libqel.so is named" test "$(path <<<"$board_said")" = "$(realpath "$board")"
check "and is not diodemo's own" \
    test "$(line 3 <<<"$board_said")" = "  not diodemo's own: a board maker's library"
exit $failed
