# Run by CPack on the staged tree before it makes the package: strips the
# program and libqel.so as Debian's own packages are (dh_strip), the symbols and
# the compiler's .comment and .note sections, which nothing reads at run time.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
        continue()
    endif()
    # A library keeps what its relocations need; a program needs no symbols.
    set(symbols --strip-all)
    if(file MATCHES "\\.so(\\.[0-9]+)*$")
        set(symbols --strip-unneeded)
    endif()
    execute_process(COMMAND "${CPACK_DIODEMO_STRIP}" --remove-section=.comment
                            --remove-section=.note ${symbols} "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${file}")
    endif()
endforeach()
