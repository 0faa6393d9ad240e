#!/usr/bin/env bash
# Runs a check that needs a tool, or skips it (status 77, CTest's skip) with a
# line naming the tool and the Debian package that has it.
#
#   need.sh TOOL DEBIAN_PACKAGE COMMAND...
set -euo pipefail
tool=$1 package=$2
shift 2
if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian package $package; ./dev setup installs it)"
    exit 77
fi
exec "$@"
