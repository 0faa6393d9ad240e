# The 32-bit Windows build, cross-compiled with mingw-w64
# (cmake/i686-w64-mingw32.cmake, ./dev windows): QEL.DLL, and the tests that
# run under Wine (./dev windows-test). Included by the top-level
# CMakeLists.txt in place of the Qt build.
enable_language(C ASM RC)

# The C++ runtime, libgcc and winpthread linked in: the program and the DLLs
# import only Windows' own DLLs (and the program QEL.DLL).
add_link_options(-static)
# Unicode Win32 entries throughout.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

add_subdirectory(driver)

if(DIODEMO_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()
