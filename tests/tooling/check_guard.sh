#!/usr/bin/env bash
# bench/guard passes counts at or within 10 % above the committed figures,
# and below them, and fails a count that grew more than that: a guard whose
# comparison was turned round, or whose status was lost, passes any growth.
# Callgrind is a stand-in that reports the counts a case asks for, from the
# committed figures; the private mount namespace the counts are taken in is
# one too, so nothing here depends on the machine.
#
#   check_guard.sh GUARD COMMITTED
set -euo pipefail
guard=$1 committed=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/standin.sh"
standin_dir "$work/bin"
standin unshare 'while [[ $1 == --* ]]; do shift; done; exec "$@"'
standin mount 'exit 0'
standin fc-cache 'exit 0'
# The total of a whole run, or with --separate-threads the main thread's
# first dump, of N ticks of the poll program.
standin valgrind '
out= threads= ticks=1 program=
for arg; do
    case "$arg" in
    --callgrind-out-file=*) out=${arg#*=} ;;
    --separate-threads=yes) threads=1 ;;
    */bench_*) program=${arg##*/} ;;
    esac
done
while [ $# -gt 0 ]; do [ "$1" = --ticks ] && ticks=$2; shift; done
case "$program" in
bench_startup_panel) total=$STANDIN_FIRST_FRAME ;;
bench_poll_panel) total=$((STANDIN_STEADY_TICK * ticks)) ;;
*) echo "valgrind stand-in: no count for $program" >&2; exit 1 ;;
esac
echo "summary: $total" >"$out${threads:+.1-01}"'

figure() { awk -v name="$1" '$1 == name { print $2 }' "$committed"; }
first=$(figure first_frame) tick=$(figure steady_tick)
[ -n "$first" ] && [ -n "$tick" ] || { echo "FAILED: no figures in $committed"; exit 1; }

failed=0
# case WHAT FIRST_FRAME STEADY_TICK EXPECTED(pass|fail)
case_() {
    local status=0 verdict=fail
    STANDIN_FIRST_FRAME=$2 STANDIN_STEADY_TICK=$3 "$guard" "$work/build" >"$work/out" 2>&1 || status=$?
    [ $status -eq 0 ] && verdict=pass
    if [ $verdict = "$4" ] && [ $status -le 1 ]; then
        echo "ok: $1: the guard ${verdict}s (status $status)"
    else
        echo "FAILED: $1: wanted the guard to $4, status $status:"
        sed 's/^/  /' "$work/out"
        failed=1
    fi
}
case_ "the committed counts" "$first" "$tick" pass
case_ "counts a fifth below" $((first * 4 / 5)) $((tick * 4 / 5)) pass
case_ "counts 9 % above" $((first * 109 / 100)) $((tick * 109 / 100)) pass
case_ "the first frame 12 % above" $((first * 112 / 100)) "$tick" fail
case_ "the steady tick 12 % above" "$first" $((tick * 112 / 100)) fail
case_ "both twice the figure" $((first * 2)) $((tick * 2)) fail
exit $failed
