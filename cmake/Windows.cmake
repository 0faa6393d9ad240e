# The 32-bit Windows build, cross-compiled with mingw-w64
# (cmake/i686-w64-mingw32.cmake, ./dev windows): QEL.DLL, and the tests that
# run under Wine (./dev windows-test). Included by the top-level
# CMakeLists.txt in place of the Qt build.
enable_language(C ASM RC)

# No link-time optimisation here: with mingw-w64's GCC 12 it emits the
# standard library's type information again in each object, which then
# clashes with GoogleTest's at the tests' link.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)

# The C++ runtime, libgcc and winpthread linked in: the program and the DLLs
# import only Windows' own DLLs (and the program QEL.DLL).
add_link_options(-static)
# Unicode Win32 entries throughout.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# What no code reaches is left out of the program and the DLL.
add_compile_options(-ffunction-sections -fdata-sections)

add_subdirectory(driver)
add_subdirectory(vcl)
add_subdirectory(window)
add_subdirectory(panel)

add_subdirectory(app)

# qel.exe, the command line beside it (cli/).
add_subdirectory(cli)

# The figures under Wine (./dev windows-bench).
add_subdirectory(bench/windows)

# The zip and the installer (./dev windows-package).
add_subdirectory(packaging/windows)

if(DIODEMO_TESTS)
    enable_testing()
    add_subdirectory(tests)
endif()

# windres reports no dependencies: the manifest the resources include is
# named for each directory that builds them.
set(resource_users ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR}/bench/windows)
if(DIODEMO_TESTS)
    list(APPEND resource_users ${PROJECT_SOURCE_DIR}/tests)
endif()
set_source_files_properties(vcl/win32/diodemo.rc DIRECTORY ${resource_users}
    PROPERTIES OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/vcl/win32/diodemo.manifest)
