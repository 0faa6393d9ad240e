#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what the loader and a
# desktop find there: the program, libqel.so under its plain soname (so that
# a board maker's libqel.so can take its place), the program finding that
# library through its RUNPATH, a valid menu entry and an icon that renders.
#
#   check_install.sh BUILD_DIR BINDIR LIBDIR DATADIR
set -euo pipefail
build=$1 bindir=$2 libdir=$3 datadir=$4

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

failed=0
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failed=1
    fi
}

exe=$prefix/$bindir/diodemo
lib=$prefix/$libdir/libqel.so
entry=$prefix/$datadir/applications/diodemo.desktop
icon=$prefix/$datadir/icons/hicolor/scalable/apps/diodemo.svg

expected=$(printf '%s\n' "$exe" "$lib" "$entry" "$icon" | sort)
installed=$(find "$prefix" -type f | sort)
check "installs exactly the program, the library, the menu entry and the icon" \
    test "$installed" = "$expected"
[ "$installed" = "$expected" ] || diff <(echo "$expected") <(echo "$installed") || true

soname() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
check "libqel.so has the plain soname libqel.so" test "$(soname "$lib")" = libqel.so

# What the loader resolves, with nothing in the environment to help it.
resolved=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$exe" | awk '$1 == "libqel.so" { print $3 }')
check "the installed diodemo loads the installed libqel.so ($resolved)" \
    test "$(realpath -e "$resolved" 2>/dev/null)" = "$(realpath "$lib")"
runpath=$(readelf -d "$exe" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
check "its RUNPATH is relative to the program ($runpath)" test "$runpath" = "\$ORIGIN/../$libdir"

check "the menu entry is valid" desktop-file-validate "$entry"
check "the menu entry starts diodemo" grep -qx 'Exec=diodemo' "$entry"
check "the menu entry names the icon" grep -qx 'Icon=diodemo' "$entry"
renders() { rsvg-convert --width 48 --height 48 "$1" >/dev/null; }
check "the icon renders" renders "$icon"

exit $failed
