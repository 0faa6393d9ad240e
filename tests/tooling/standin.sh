# shellcheck shell=bash
# Sourced by the tooling checks: stand-ins for the programs a script runs,
# first on PATH, so that the script's own logic runs on what they answer.
#
#   standin_dir DIR      makes DIR and puts it first on PATH
#   standin NAME BODY    a program NAME that runs the shell text BODY
standin_dir() {
    standins=$1
    mkdir -p "$standins"
    export PATH="$standins:$PATH"
}
standin() {
    printf '#!/bin/bash\n%s\n' "$2" >"$standins/$1"
    chmod +x "$standins/$1"
}
