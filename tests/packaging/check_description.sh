#!/usr/bin/env bash
# The package's long description is the text of packaging/description,
# every character of it (a semicolon included), line for line.
#
#   check_description.sh DEB_DIR DESCRIPTION_FILE
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
# The control field's lines after the summary, each indented by one blank;
# " ." is an empty line.
shipped=$(dpkg-deb -f "$deb" Description | sed '1d; s/^ //; s/^\.$//')
if [ "$shipped" = "$(cat "$2")" ]; then
    echo "ok: the package's description is $(basename "$2")'s text"
    exit 0
fi
echo "FAILED: the package's description differs from $2:"
diff <(echo "$shipped") "$2" || true
exit 1
