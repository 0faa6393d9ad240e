# shellcheck shell=bash
# Instruction counts that repeat on any machine, for bench/run and
# bench/guard (sourced; needs bash, valgrind, util-linux's unshare).
#
# fontconfig's set-up is a large part of every start-up and grows with the
# faces and rule files a machine has, so counts are taken under a font
# configuration of the bench's own: the faces diodemo's are made from
# (tools/faces: Liberation Sans, regular and bold, whole) and the rules below,
# nothing else. FONTCONFIG_FILE alone does not pin it:
# fontconfig 2.14 also parses every file in its conf.avail directory whatever
# the configuration says, so the command runs in a private mount namespace
# with an empty directory of the bench's bound over that one. Qt's hashes are
# seeded alike in every run.

# fontconfig's directory of available rule files, as Debian builds it.
fontconfig_avail=/usr/share/fontconfig/conf.avail

# Writes the bench's own font configuration under DIR and fills its cache,
# so that no measured run scans a face: pin_fonts DIR. Sets pinned_fonts.
pin_fonts() {
    local dir=$1 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir -p "$dir/faces" "$dir/cache" "$dir/avail"
    cp "$root"/tools/faces/*.ttf "$dir/faces/"
    cat >"$dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dir/faces</dir>
  <cachedir>$dir/cache</cachedir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
  </match>
</fontconfig>
EOF
    pinned_fonts=$dir
    in_fonts pinned fc-cache "$dir/faces" >/dev/null 2>&1 || true
}

# Says why counts cannot be pinned here, or nothing: fonts_unpinnable.
fonts_unpinnable() {
    have_unshare_mount || echo "no private mount namespace (unshare --mount) here"
}

have_unshare_mount() { namespace true 2>/dev/null; }

# Runs CMD... in a private mount namespace (a user namespace too when not
# root): namespace CMD...
namespace() {
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount "$@"
    else
        unshare --user --map-root-user --mount "$@"
    fi
}

# Runs CMD... under the bench's font configuration (pinned) or the machine's
# own (machine): in_fonts pinned|machine CMD...
in_fonts() {
    local mode=$1
    shift
    if [ "$mode" = machine ]; then
        QT_HASH_SEED=0 "$@"
        return
    fi
    local bind=
    [ -d "$fontconfig_avail" ] && bind="mount --bind '$pinned_fonts/avail' '$fontconfig_avail' &&"
    QT_HASH_SEED=0 FONTCONFIG_FILE=$pinned_fonts/fonts.conf \
        namespace sh -c "$bind"' exec "$@"' sh "$@"
}

# Instructions callgrind counts in a whole run of CMD...:
# instructions pinned|machine CMD...
instructions() {
    local mode=$1 out
    shift
    out=$(mktemp "${TMPDIR:-/tmp}/callgrind.XXXXXX")
    in_fonts "$mode" valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
    sed -n 's/^summary: *//p; s/^totals: *//p' "$out" | head -n 1
    rm -f "$out"
}

# Instructions of the main thread per poll tick, the event loop's wake-up and
# the timer's dispatch included: a bench_poll_* program run for N ticks,
# whose meter dumps exactly those ticks (bench/PollMeter.h), offscreen:
# poll_tick_instructions pinned|machine N PROGRAM [ARG...]
poll_tick_instructions() {
    local mode=$1 ticks=$2 out total
    shift 2
    out=$(mktemp -d "${TMPDIR:-/tmp}/callgrind.XXXXXX")
    QT_QPA_PLATFORM=offscreen in_fonts "$mode" valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file="$out/out" "$@" --ticks "$ticks" >/dev/null 2>&1
    # The first dump, of the first thread: the main one.
    total=$(sed -n 's/^summary: *//p; s/^totals: *//p' "$out/out.1-01" 2>/dev/null | head -n 1)
    rm -rf "$out"
    [ -n "$total" ] && echo $((total / ticks))
}
