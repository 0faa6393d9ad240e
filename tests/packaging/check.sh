# Sourced by the checks here: check WHAT COMMAND... runs COMMAND and prints
# "ok: WHAT" or "FAILED: WHAT"; a failure sets failed, which the check ends
# with (exit $failed).
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failed=1
    fi
}
