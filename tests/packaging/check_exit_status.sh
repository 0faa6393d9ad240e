#!/usr/bin/env bash
# The program's exit status, on the offscreen platform with the press-exit
# plugin (press_exit.cpp) doing what an operator would: 0 after Exit or the
# window's close, a start-up message box answered included; not 0 when the
# window or the application object could not be built.
#
#   check_exit_status.sh DIODEMO FAILING_FORM_PROGRAM PLUGIN_DIR
set -euo pipefail
diodemo=$1 failing=$2 plugins=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
ulimit -c 0 # the platform that fails aborts; its core is of no use here

failed=0
# case_ WHAT PROGRAM PLATFORM PLUGIN_MODE EXPECTED_STATUS OUTPUT_PATTERN [VARIABLE=VALUE...]
# The statuses are exact, so that a crash, a timeout or a sanitizer's report
# does not pass for the failure expected.
case_() {
    local what=$1 program=$2 platform=$3 mode=$4 expected=$5 pattern=$6 status=0
    shift 6
    # The braces take the shell's own "Aborted" note on a signalled child.
    { env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 \
        QT_QPA_PLATFORM="$platform" QT_PLUGIN_PATH="$plugins" \
        QT_QPA_GENERIC_PLUGINS="pressexit${mode:+:$mode}" \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@" \
        timeout -k 5 120 "$program" >"$work/out" 2>&1; } 2>/dev/null || status=$?
    local right=0
    [ "$status" -eq "$expected" ] || right=1
    grep -Eq "$pattern" "$work/out" || right=1
    if [ $right -eq 0 ]; then
        echo "ok: $what: status $status"
    else
        echo "FAILED: $what: wanted status $expected and output matching '$pattern', got $status:"
        sed 's/^/  /' "$work/out"
        failed=1
    fi
}

case_ "Exit pressed" "$diodemo" offscreen "" 0 '^driver .* boards 1$'
case_ "the window closed by the window system" "$diodemo" offscreen close 0 '^driver .* boards 1$'
case_ "a driver that does not open, the box answered, then Exit" "$diodemo" offscreen answer 0 \
    '^message box: Device driver Open Error!!$' QEL_SIM_INIT_STATUS=1
case_ "a form that cannot be built, the box answered" "$failing" offscreen answer 1 \
    '^message box: the form cannot be built'
# Qt ends a program it cannot give a platform with abort(): SIGABRT, 128 + 6.
case_ "no platform for the application object" "$diodemo" no-such-platform "" 134 \
    'no Qt platform plugin could be initialized'

exit $failed
