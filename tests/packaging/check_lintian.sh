#!/usr/bin/env bash
# Lintian on the package that package_build made: no error, no warning and no
# information tag may remain (the hardening and stripping tags are of the
# last kind); pedantic ones are shown.
#
#   check_lintian.sh DEB_DIR
set -euo pipefail
deb=$(ls "$1"/diodemo_*.deb 2>/dev/null) || { echo "SKIPPED: package_build made no package"; exit 77; }
lintian --fail-on error,warning,info --display-info --pedantic --tag-display-limit 0 "$deb"
echo "ok: lintian reports no error, warning or information tag in $(basename "$deb")"
