#!/usr/bin/env bash
# The package's Depends names the Debian package of every library its
# binaries load (the Qt, libgpiod and C libraries among them), and it has no
# maintainer scripts: its one library lives in a directory of its own, where
# ldconfig has nothing to do.
#
#   check_depends.sh DEB_DIR
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
dpkg-deb -e "$deb" "$root/control"

. "$(dirname "$0")/check.sh"

# The package names in Depends, without versions, alternatives split.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/:.*//; s/ //g' | sed '/^$/d')

# The libraries the binaries load that the package does not bring itself.
elves=$(find "$root/pkg" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
shipped=$(for f in $elves; do basename "$f"; done)
needed=$(readelf -d $elves | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u | grep -vxF "$shipped")

# Where the loader finds each of them for these binaries, and so which
# installed package has it (dpkg knows a file by the path it unpacked it to,
# /lib or /usr/lib, which a merged /usr makes the same).
resolved=$(for f in $elves; do env -u LD_LIBRARY_PATH ldd "$f"; done | awk '$2 == "=>" { print $1, $3 }')
owner() { # owner SONAME
    local path candidate
    path=$(awk -v name="$1" '$1 == name { print $2; exit }' <<<"$resolved")
    for candidate in "$path" "${path#/usr}" "/usr$path"; do
        dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return
    done
}
for soname in $needed; do
    package=$(owner "$soname")
    check "Depends names ${package:-(no installed package has it)}, which has $soname" \
        grep -qxF "${package:-?}" <<<"$depends"
done
for library in libQt6Widgets libQt6Core libgpiod libc.so; do
    check "the binaries load $library" grep -q "^$library" <<<"$needed"
done
check "no maintainer scripts" test -z "$(ls "$root/control" | grep -vxE 'control|md5sums')"
[ -n "$depends" ] || echo "  (the package has no Depends line)"

exit $failed
