#!/usr/bin/env bash
# No search path of the build tree's binaries has an empty or a relative
# entry (the loader reads those from the current directory), and the program
# started from a directory that holds a decoy under the name of each library
# it and libqel.so load runs through start-up and Exit without loading one.
#
#   check_search_path.sh BUILD_DIR DIODEMO PLUGIN_DIR DECOY_LIB
set -euo pipefail
build=$1 program=$(realpath "$2") plugins=$(realpath "$3") decoy=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/check.sh"

# sound_paths FILE: every RPATH and RUNPATH entry absolute or from $ORIGIN
sound_paths() {
    local paths entry entries
    paths=$(readelf -d "$1" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [ -n "$paths" ] || return 0
    # The colon appended keeps a trailing empty entry among those read.
    IFS=: read -ra entries <<<"$paths:"
    for entry in "${entries[@]}"; do
        case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'*) ;;
        *) echo "  $1: entry '$entry' in '$paths'"; return 1 ;;
        esac
    done
}
elves=$(find "$build" -type f \( -perm -u+x -o -name '*.so*' \) -print |
    while read -r f; do [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && echo "$f"; done)
bad=0
while read -r f; do sound_paths "$f" || bad=1; done <<<"$elves"
check "no empty or relative search path entry in $(wc -l <<<"$elves") binaries of the build tree" \
    test $bad -eq 0

# The decoys: every library the program and the driver name, Qt's and libqel.so included.
needed=$(readelf -d "$program" "$(dirname "$program")/libqel.so" |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
for name in $needed; do cp "$decoy" "$work/$name"; done
mkdir -m 700 "$work/runtime"
status=0
output=$(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" \
    QT_QPA_GENERIC_PLUGINS=pressexit \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    timeout -k 5 120 "$program" 2>&1) || status=$?
check "started beside decoys of $(echo $needed | wc -w) libraries ($(echo $needed)), it loads none" \
    test "$status" -eq 0 -a "$(realpath -m "$(sed -n 's/^driver \(.*\) boards .*/\1/p' <<<"$output")" 2>/dev/null)" \
    = "$(realpath "$(dirname "$program")/libqel.so")"
[ "$status" -eq 0 ] || sed 's/^/  /' <<<"$output"

exit $failed
