#!/usr/bin/env bash
# Unpacks the package into a scratch root, as dpkg would install it under /,
# and runs the unpacked diodemo on the offscreen platform through start-up and
# Exit: on the simulator it brings, and with a board maker's libqel.so where
# the system keeps libraries or named by LD_LIBRARY_PATH, which must each take
# the simulator's place; and started from a directory holding a decoy under
# the name of each library it loads, which it must not load. The plugin in
# PLUGIN_DIR presses Exit and reports which library the process loaded and how
# many boards the window shows.
#
#   check_package_run.sh DEB_DIR PLUGIN_DIR BOARD_LIB MULTIARCH DECOY_LIB
set -euo pipefail
debdir=$1 plugins=$2 board=$3 multiarch=$4 decoy=$5

deb=$(ls "$debdir"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
exe=$root/pkg/usr/bin/diodemo
mkdir -m 700 "$root/runtime" "$root/decoys"
for name in $(readelf -d "$exe" $(find "$root/pkg" -name 'libqel.so') |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
    cp "$decoy" "$root/decoys/$name"
done

failed=0
# case WHAT BOARD_LIB_DIR LD_LIBRARY_PATH EXPECTED_LIB EXPECTED_BOARDS [WORKING_DIR]
case_() {
    local what=$1 place=$2 ldpath=$3 expected=$4 boards=$5 cwd=${6:-$root} output status=0
    [ -z "$place" ] || { mkdir -p "$place" && cp "$board" "$place/libqel.so"; }
    # Nothing of the caller's environment: no simulator settings, no loader paths.
    output=$(cd "$cwd" && env -i PATH=/usr/bin:/bin HOME="$root" XDG_RUNTIME_DIR="$root/runtime" \
        LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" \
        QT_QPA_GENERIC_PLUGINS=pressexit ${ldpath:+LD_LIBRARY_PATH="$ldpath"} \
        timeout -k 5 120 "$exe" 2>"$root/stderr") || status=$?

    local word driver shown loaded
    read -r word driver _ shown <<<"$output" || true
    loaded=$(realpath -e "$driver" 2>/dev/null) || true
    [ -z "$place" ] || rm "$place/libqel.so"
    if [ "$status" -eq 0 ] && [ "$word" = driver ] && [ "$shown" = "$boards" ] &&
        [ "$loaded" = "$(realpath -m "$expected")" ]; then
        echo "ok: $what: loads $loaded, shows $boards board(s), ends on Exit"
    else
        echo "FAILED: $what: wanted $expected and $boards board(s), got status $status and:"
        echo "$output"
        sed 's/^/  stderr: /' "$root/stderr"
        failed=1
    fi
}

usr=$root/pkg/usr
own=$usr/lib/$multiarch/diodemo/libqel.so
case_ "the package's own simulator" "" "" "$own" 1
case_ "started beside decoys of the libraries it loads" "" "" "$own" 1 "$root/decoys"
case_ "a board library in /usr/lib/$multiarch" "$usr/lib/$multiarch" "" \
    "$usr/lib/$multiarch/libqel.so" 3
case_ "a board library in /usr/lib" "$usr/lib" "" "$usr/lib/libqel.so" 3
case_ "a board library named by LD_LIBRARY_PATH" "" "$(dirname "$board")" "$board" 3

exit $failed
