#!/usr/bin/env bash
# No address on the web in the package, its control fields and its compressed
# documents included, is a placeholder of the reserved example domains: a
# software centre or a reader would follow it to nothing.
#
#   check_no_placeholder_url.sh DEB_DIR
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
dpkg-deb -e "$deb" "$root/control"
placeholder='[a-z]+://([A-Za-z0-9-]+\.)*example\.(org|com|net)\b'
found=$(
    cd "$root"
    grep -rIEno "$placeholder" . || true
    find . -name '*.gz' | while read -r gz; do
        zcat "$gz" | grep -IEno "$placeholder" | sed "s|^|$gz:|" || true
    done
)
if [ -n "$found" ]; then
    echo "FAILED: placeholder addresses in the package:"
    echo "$found"
    exit 1
fi
echo "ok: no placeholder address in $(basename "$deb")"
