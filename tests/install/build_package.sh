#!/usr/bin/env bash
# The fixture of the package checks: the Debian package of this build, made
# afresh in DEB_DIR, so that a check never looks at one left from an earlier run.
#
#   build_package.sh BUILD_DIR DEB_DIR
set -euo pipefail
here=$(dirname "$0")
rm -rf "$2"
exec "$here/need.sh" dpkg-shlibdeps dpkg-dev "$here/../../packaging/make-deb" "$1" "$2"
