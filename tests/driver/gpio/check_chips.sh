#!/bin/sh
# The chip chip.py makes, as the gpiod tools see it: the kernel's rules for a
# held line, an input, and a released output, and the loopback plug. Run by
# chip.py (tests/CMakeLists.txt).
set -u
# The options below are libgpiod 1.6's tools' (Debian 12); 2.x's differ.
if ! gpioset --version | grep -q ' v1\.'; then
    echo "SKIPPED: these checks are written for libgpiod 1.6's tools: $(gpioset --version | head -1)"
    exit 77
fi
failed=0
check() { # check WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAILED: $1: expected '$2', got '$3'"
        failed=1
    fi
}

held() { # held LINE_NAME: waits until gpioinfo shows gpioset holding it
    n=0
    while ! gpioinfo gpiochip0 | grep -q "\"$1\" *\"gpioset\"" && [ $n -lt 500 ]; do
        sleep 0.02
        n=$((n + 1))
    done
}

check "gpiodetect" "gpiochip0 [diodemo-loopback] (32 lines)" "$(gpiodetect)"
check "gpioinfo, an output" '	line   0:        "DO0"       unused   input  active-high ' \
    "$(gpioinfo gpiochip0 | sed -n 2p)"
check "gpioinfo, an input" '	line  31:       "DI15"       unused   input  active-high ' \
    "$(gpioinfo gpiochip0 | sed -n 33p)"

gpioset --mode=signal diodemo-loopback 0=1 1=0 2=1 &
holder=$!
held DO2
check "the plug: inputs read their outputs" "1 0 1" "$(gpioget gpiochip0 16 17 18)"
check "active-low inverts the value read" "0 1 0" "$(gpioget -l gpiochip0 16 17 18)"
check "a held line is refused" "Device or resource busy" \
    "$(gpioset gpiochip0 0=0 2>&1 | sed 's/.*: //')"
check "an input cannot be driven" "Input/output error" \
    "$(gpioset gpiochip0 16=1 2>&1 | sed 's/.*: //')"
check "an input no output drives reads its bias" "1 0" \
    "$(gpioget -B pull-up gpiochip0 20) $(gpioget -B pull-down gpiochip0 20)"
kill $holder
wait $holder
check "a released output drops back" "0 0 0" "$(gpioget gpiochip0 16 17 18)"

gpioset --mode=signal --drive=open-drain gpiochip0 5=1 &
holder=$!
held DO5
check "open-drain high floats: the input's bias shows" "1 0" \
    "$(gpioget -B pull-up gpiochip0 21) $(gpioget -B pull-down gpiochip0 21)"
kill $holder
wait $holder
exit $failed
