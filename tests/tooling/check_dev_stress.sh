#!/usr/bin/env bash
# ./dev stress on stand-ins: in a scratch clone of ./dev and .ci/run, with a
# suite that fails one GoogleTest case in every run, it runs the suite in
# both copies under both loads, stops its stress-ng, names the case with its
# count and exits non-zero; with a suite that passes it exits 0, and names
# nothing the run before it failed.
#
#   check_dev_stress.sh DEV CI_RUN
set -euo pipefail
dev=$1 ci=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
. "$(dirname "$0")/standin.sh"
standin_dir "$work/bin"
standin dpkg-query "printf 'install ok installed'"
standin cmake 'exit 0'
standin taskset 'shift 2; echo pinned >>"$STANDIN_LOG"; exec "$@"'
standin stress-ng 'echo $$ >"$STANDIN_LOG.stress-ng"; exec sleep 600'
# A ctest whose one test fails a case, as ctest and GoogleTest print them.
standin ctest '
[ "$STANDIN_SUITE" = pass ] && exit 0
echo "1/2 Test #1: test_x ....***Failed    0.10 sec"
echo "[ RUN      ] XTest.Case"
echo "[  FAILED  ] XTest.Case (1 ms)"
echo "2/2 Test #2: test_y ....   Passed    0.10 sec"
exit 8'

tree=$work/tree
mkdir -p "$tree/.ci"
cp "$dev" "$tree/dev"
cp "$ci" "$tree/.ci/run"
git -C "$tree" init -q
git -C "$tree" add dev .ci/run

. "$(dirname "$0")/../packaging/check.sh"
stress() { # stress pass|fail: one round of ./dev stress test, its status in status
    status=0
    STANDIN_SUITE=$1 STANDIN_LOG=$work/log "$tree/dev" stress 1 test >"$work/out" 2>&1 || status=$?
}
stress fail
check "a failing suite fails the stress run (status $status)" test "$status" -ne 0
check "the failed case is named with its count: 2 copies, 2 loads" \
    grep -qxE ' +4 test test_x XTest\.Case' "$work/out"
check "the failed test is named with its count" grep -qxE ' +4 test test_x' "$work/out"
check "the passing test is not named" bash -c "! grep -q test_y '$work/out'"
check "the two-core runs were pinned, both copies" test "$(grep -c pinned "$work/log")" -eq 2
check "stress-ng was stopped" bash -c "! kill -0 $(cat "$work/log.stress-ng") 2>/dev/null"
[ $failed -eq 0 ] || sed 's/^/  /' "$work/out"
stress pass
check "a passing suite passes the stress run (status $status)" test "$status" -eq 0
check "the run after a failing one names none of its failures" bash -c "! grep -q test_x '$work/out'"
exit $failed
