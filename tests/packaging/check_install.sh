#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what the loader and a
# desktop find there: the program and qel; the simulator's libqel.so under its plain
# soname, in the program's own directory rather than the prefix's library
# directory, so that it claims no system-wide name; both programs finding it
# through its RUNPATH, and finding a board maker's libqel.so first wherever
# the prefix keeps libraries or LD_LIBRARY_PATH names; a valid menu entry, an
# icon that renders, the software centres' description, the documents and the manual page.
#
#   check_install.sh BUILD_DIR BINDIR PRIVATE_LIBDIR DATADIR DOCDIR MANDIR BOARD_LIB MULTIARCH
set -euo pipefail
build=$1 bindir=$2 privatedir=$3 datadir=$4 docdir=$5 mandir=$6 board=$7 multiarch=$8

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null

. "$(dirname "$0")/check.sh"

exe=$prefix/$bindir/diodemo
lib=$prefix/$privatedir/libqel.so
entry=$prefix/$datadir/applications/diodemo.desktop
icon=$prefix/$datadir/icons/hicolor/scalable/apps/diodemo.svg
sizes=(16 24 32 48 64 128 256)
pngs=()
for size in "${sizes[@]}"; do
    pngs+=("$prefix/$datadir/icons/hicolor/${size}x$size/apps/diodemo.png")
done
metainfo=$prefix/$datadir/metainfo/org.example.diodemo.metainfo.xml
docs=("$prefix/$docdir/"{README.md,copyright,changelog.gz,qel.conf.example}
    "$prefix/$mandir/man1/"{diodemo,diodemo-modbus-demo,qel}.1.gz)
# The README's pages, as the source tree has them.
source=$(cd "$(dirname "$0")/../.." && pwd)
for page in "$source"/docs/*.md "$source"/docs/*.png; do
    docs+=("$prefix/$docdir/docs/${page##*/}")
done
demo=$prefix/$bindir/diodemo-modbus-demo
cli=$prefix/$bindir/qel

expected=$(printf '%s\n' "$exe" "$demo" "$cli" "$lib" "$entry" "$icon" "${pngs[@]}" "$metainfo" \
    "${docs[@]}" | sort)
installed=$(find "$prefix" -type f | sort)
check "installs exactly the program, the Modbus demo, qel, the library, the menu entry, the icon, the metainfo, the documents and the manual page" \
    test "$installed" = "$expected"
[ "$installed" = "$expected" ] || diff <(echo "$expected") <(echo "$installed") || true

soname() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
check "libqel.so has the plain soname libqel.so" test "$(soname "$lib")" = libqel.so

relative() { # every entry starts at the program
    local entry
    IFS=: read -ra entries <<<"$runpath"
    for entry in "${entries[@]}"; do [[ $entry == '$ORIGIN/'* ]] || return 1; done
}
# Which libqel.so the loader resolves for a program: with nothing in the
# environment to help it, then with a board maker's library in each of the
# prefix's library directories (under /usr, the system's).
resolved() { # resolved PROGRAM [ENV...]
    local program=$1
    shift
    env -u LD_LIBRARY_PATH -u LD_PRELOAD "$@" ldd "$program" | awk '$1 == "libqel.so" { print $3 }'
}
loads() { # loads PROGRAM EXPECTED [ENV...]
    local program=$1 expected=$2
    shift 2
    test "$(realpath -e "$(resolved "$program" "$@")" 2>/dev/null)" = "$(realpath "$expected")"
}
# qel's board count: the board maker's library finds 3 boards, the simulator 1.
counts() { # counts EXPECTED
    test "$(env -u LD_LIBRARY_PATH -u LD_PRELOAD -u QEL_SIM_BOARDS "$cli" boards)" = "$1"
}
for program in "$exe" "$cli"; do
    name=${program##*/}
    runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    check "the RUNPATH of $name is relative to it ($runpath)" relative
    check "the RUNPATH of $name ends in its own directory" \
        test "${runpath##*:}" = "\$ORIGIN/../$privatedir"
    check "the installed $name loads its own libqel.so" loads "$program" "$lib"
    for dir in "lib/$multiarch" lib; do
        mkdir -p "$prefix/$dir"
        cp "$board" "$prefix/$dir/libqel.so"
        check "a board maker's libqel.so in $dir takes its place for $name" \
            loads "$program" "$prefix/$dir/libqel.so"
        [ "$program" != "$cli" ] || check "qel counts that library's boards" counts 3
        rm "$prefix/$dir/libqel.so"
    done
    check "so does one named by LD_LIBRARY_PATH for $name" \
        loads "$program" "$board" LD_LIBRARY_PATH="$(dirname "$board")"
done
check "qel counts the simulator's board" counts 1

check "the menu entry is valid" desktop-file-validate "$entry"
check "the menu entry starts diodemo" grep -qx 'Exec=diodemo' "$entry"
check "the menu entry names the icon" grep -qx 'Icon=diodemo' "$entry"
check "the metainfo launches the menu entry" \
    grep -q '<launchable type="desktop-id">diodemo.desktop</launchable>' "$metainfo"
renders() { rsvg-convert --width 48 --height 48 "$1" >/dev/null; }
check "the icon renders" renders "$icon"
png_size() { /usr/bin/python3 -c 'import struct, sys
print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' "$1"; }
for size in "${sizes[@]}"; do
    check "the ${size}x$size icon is that size" \
        test "$(png_size "$prefix/$datadir/icons/hicolor/${size}x$size/apps/diodemo.png")" = "${size}x$size"
done

exit $failed
