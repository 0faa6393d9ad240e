#!/usr/bin/env bash
# Lintian on the package that package_build made: no error may remain;
# warnings and notes are shown.
#
#   check_lintian.sh DEB_DIR
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
lintian --fail-on error --no-tag-display-limit "$deb"
echo "ok: lintian reports no error in $(basename "$deb")"
