#!/bin/sh
# Each FILE imports Windows' own DLLs only, and exactly the other DLLs named
# beside it (QEL.DLL for a program): no C++ runtime, libgcc or winpthread DLL.
#
#   check_imports.sh OBJDUMP FILE "OTHER..." [FILE "OTHER..."]...
#
# OTHER "-" names none; "=DLL..." names every DLL the file imports, Windows'
# own included, and nothing else may be imported.
set -eu
objdump=$1
shift
# The DLLs every Windows installation has, in lower case, one a word.
system=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll uxtheme.dll msvcrt.dll imm32.dll winmm.dll version.dll "
failed=0
while [ $# -ge 2 ]; do
    file=$1 others=$2
    shift 2
    [ "$others" = - ] && others=
    allowed=$system
    case "$others" in
    =*)
        others=${others#=}
        allowed=" "
        ;;
    esac
    imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')
    for dll in $imports; do
        lower=$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')
        case "$allowed $others " in
        *" $lower "* | *" $dll "*) ;;
        *)
            echo "$file imports $dll, which is not one of: ${allowed# }$others" >&2
            failed=1
            ;;
        esac
    done
    for other in $others; do
        case " $imports" in
        *" $other "*) ;;
        *)
            echo "$file does not import $other" >&2
            failed=1
            ;;
        esac
    done
    echo "$file imports: $imports"
done
exit $failed
