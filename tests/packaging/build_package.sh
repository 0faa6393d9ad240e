#!/usr/bin/env bash
# The fixture of the package checks: the Debian package, made as ./dev
# package makes it (packaging/make-deb), afresh in DEB_DIR so that a check
# never looks at one left from an earlier run. BUILD_DIR is kept between runs.
#
#   build_package.sh BUILD_DIR DEB_DIR
set -euo pipefail
here=$(dirname "$0")
rm -rf "$2"
exec "$here/need.sh" dpkg-buildflags dpkg-dev "$here/need.sh" dpkg-shlibdeps dpkg-dev \
    "$here/../../packaging/make-deb" "$1" "$2"
