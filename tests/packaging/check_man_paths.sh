#!/usr/bin/env bash
# Every path under /usr that the packaged manual pages name is in the
# package, <multiarch> read as the machine's library directory: a page that
# sends the reader to a file the package does not have is wrong.
#
#   check_man_paths.sh DEB_DIR MULTIARCH
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
multiarch=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

. "$(dirname "$0")/check.sh"

pages=$(find "$root/usr/share/man" -name '*.gz')
[ -n "$pages" ] || { echo "FAILED: the package has no manual page"; exit 1; }
for page in $pages; do
    named=$(zcat "$page" | sed 's/\\-/-/g' | { grep -o '/usr/[A-Za-z0-9_.<>/+-]*' || true; } | sed 's/[.]$//' | sort -u)
    for path in $named; do
        check "$(basename "$page" .gz) names $path, which the package has" \
            test -e "$root${path//<multiarch>/$multiarch}"
    done
done
exit $failed
