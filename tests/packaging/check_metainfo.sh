#!/usr/bin/env bash
# The AppStream metainfo validates offline with no remark at all, pedantic
# ones included, and its newest release is the project's version.
#
#   check_metainfo.sh METAINFO VERSION
set -euo pipefail
status=0
output=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net --pedantic --no-color "$1" 2>&1) || status=$?
echo "$output"
if [ "$status" -ne 0 ] || grep -Eq '^[EWIP]: ' <<<"$output"; then
    echo "FAILED: appstreamcli validate has remarks (status $status)"
    exit 1
fi
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$1" | head -n 1)
if [ "$newest" != "$2" ]; then
    echo "FAILED: the newest release in the metainfo is '$newest', the project's version $2"
    exit 1
fi
echo "ok: the metainfo is valid and its newest release is $2"
