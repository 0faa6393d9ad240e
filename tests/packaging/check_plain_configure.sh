#!/usr/bin/env bash
# A plain `cmake -S . -B DIR`, as a user who only wants the program runs it:
# warnings are not errors, and with GoogleTest, Google Benchmark and Qt Test
# made unfindable the configure still succeeds, leaves the test suite, the
# benchmarks and the tools out with one message that says so, and still has
# the program and libqel.so to build.
#
#   check_plain_configure.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/check.sh"
no_werror() { ! grep -Eq -- '-Werror( |"|$)' "$1/compile_commands.json"; }
builds() { grep -q "^build $2: " "$1/build.ninja"; } # builds DIR FILE: the tree makes FILE
configure() { # configure DIR OPTION...
    local dir=$1
    shift
    "${CMAKE:-cmake}" -S "$source" -B "$dir" -G Ninja "$@" >"$dir.log" 2>&1
}

check "a plain configure succeeds" configure "$work/all"
check "and treats no warning as an error" no_werror "$work/all"

check "without GoogleTest, Google Benchmark and Qt Test it succeeds" \
    configure "$work/bare" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
messages=$(grep -c '^-- diodemo: not building' "$work/bare.log" || true)
check "with one message on what it leaves out" test "$messages" -eq 1
grep '^-- diodemo:' "$work/bare.log" || cat "$work/bare.log"
check "and nothing else from the project" \
    test -z "$(grep -iE '^CMake (Warning|Error)' "$work/bare.log" || true)"
check "and still builds diodemo and libqel.so" \
    eval 'builds "$work/bare" diodemo && builds "$work/bare" libqel.so'
check "but no test, benchmark or tool" \
    eval '! builds "$work/bare" test_outputs && ! builds "$work/bare" bench_panel &&
          ! builds "$work/bare" screenshot'
exit $failed
