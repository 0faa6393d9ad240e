# The Windows build's tests: cross-built here, run under Wine by
# ./dev windows-test, which makes the Wine prefix (and the X server) they share
# and hands it to them in WINEPREFIX; support/win32/wine-run refuses to run
# without one. Included by CMakeLists.txt in place of the Linux suites.

# GoogleTest from Debian's sources (the googletest package), built for Windows.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(tests ${CMAKE_CURRENT_SOURCE_DIR})
set(wine_run ${tests}/support/win32/wine-run)

# windows_test(NAME COMMAND ARG...): a CTest test with the Windows build's
# common properties.
function(windows_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND")
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()


# The mains: without the platform layer, and with it (the Win32 port's
# application object). Both end a crashed test at once.
add_library(windows_test_watcher STATIC support/win32/ThreadLocalWatcher.cpp)
target_include_directories(windows_test_watcher PUBLIC ${tests})
target_link_libraries(windows_test_watcher PUBLIC GTest::gtest)
diodemo_warnings(windows_test_watcher)
add_library(windows_test_main STATIC support/win32/main.cpp)
target_link_libraries(windows_test_main PUBLIC windows_test_watcher)
diodemo_warnings(windows_test_main)
add_library(windows_app_main STATIC support/win32/app_main.cpp)
target_link_libraries(windows_app_main PUBLIC diodemo_vcl windows_test_watcher)
diodemo_warnings(windows_app_main)

# The recording fake driver, as on Linux.
add_subdirectory(${tests}/fake ${CMAKE_CURRENT_BINARY_DIR}/fake)

# windows_suite(NAME SOURCE... LINK library...): one test program beside
# QEL.DLL at the top of the build tree, run under Wine as one CTest test.
function(windows_suite name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    diodemo_warnings(${name})
    windows_test(${name} COMMAND ${wine_run} $<TARGET_FILE:${name}>)
endfunction()

# The shared code's unit tests: the Linux suites' own sources.
foreach(name test_button_keys test_case_fold test_colours test_conversions test_find_component
             test_strtoint_reference
             test_text)
    windows_suite(${name} vcl/${name}.cpp LINK windows_app_main diodemo_vcl)
endforeach()

# The panel on the Win32 port, operated with real input under Wine, against
# the recording fake driver: the shared behaviour tables, one program each,
# and what only Windows shows. Each moves the X server's one pointer and
# keyboard focus: alone.
include(panel/tables.cmake)
add_library(behaviour_win32 STATIC panel/Panel.cpp panel/win32/Win32Panel.cpp)
target_include_directories(behaviour_win32 PUBLIC ${tests})
target_link_libraries(behaviour_win32 PUBLIC diodemo_panel qel_fake GTest::gtest)
diodemo_warnings(behaviour_win32)
foreach(name ${behaviour_tables} test_message_boxes)
    if(name STREQUAL test_message_boxes)
        set(source vcl/win32/${name}.cpp)
    else()
        set(source panel/${name}.cpp)
    endif()
    windows_suite(${name} ${source} LINK windows_app_main behaviour_win32 diodemo_window)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endforeach()
# What the windows show: the dropped lists' colour, the output group following
# the run. It clicks: alone.
windows_suite(test_look vcl/win32/test_look.cpp LINK windows_app_main behaviour_win32)
set_tests_properties(test_look PROPERTIES RUN_SERIAL TRUE)
# What a screen reader reads of the indicators, through oleacc as a client
# reads it. It clicks too: alone.
windows_suite(test_accessibility vcl/win32/test_accessibility.cpp
              LINK windows_app_main behaviour_win32 oleacc ole32 oleaut32)
set_tests_properties(test_accessibility PROPERTIES RUN_SERIAL TRUE)
# The window following WM_DPICHANGED from 96 to 144, 192 and back, in a
# program with diodemo.exe's manifest. It clicks: alone.
windows_suite(test_dpi_change vcl/win32/test_dpi_change.cpp ${PROJECT_SOURCE_DIR}/vcl/win32/diodemo.rc
              LINK windows_app_main behaviour_win32 diodemo_window)
set_tests_properties(test_dpi_change PROPERTIES RUN_SERIAL TRUE)

# The contract of driver/QEL.h, the Linux table, against the Windows
# QEL.DLL; and the driver's shared parts.
windows_suite(test_contract_sim driver/SimSetup.cpp driver/Contract.cpp
              LINK windows_test_main qel_import qel_backend)
windows_suite(test_driver_shared driver/test_shared.cpp
              LINK windows_test_main qel_backend)
windows_suite(test_settings_table driver/settings/test_settings_table.cpp
              LINK windows_test_main qel_backend)
# Where the library's lines go on Windows: the log file and the debugger.
add_executable(log_emitter driver/win32/log_emitter.cpp)
target_link_libraries(log_emitter PRIVATE qel_backend)
diodemo_warnings(log_emitter)
windows_suite(test_log_file driver/win32/test_log_file.cpp
              LINK windows_test_main qel_import qel_backend)
add_dependencies(test_log_file log_emitter)

# QEL.DLL's Modbus backends: the serial entries as Windows writes them, and
# the backends against real peers on the Linux side of Wine (peers.py:
# pymodbus's servers on loopback, socat's lines mapped as COM ports of the
# run's prefix), which each run starts and stops by their process ids.
windows_suite(test_com_entries driver/win32/test_com_entries.cpp
              LINK windows_test_main qel_modbus_internal)
set(peers /usr/bin/python3 -B ${tests}/driver/win32/peers.py ${wine_run})
foreach(name test_contract_modbus test_modbus_backends)
    if(name STREQUAL test_contract_modbus)
        set(sources driver/win32/ModbusSetup.cpp driver/Contract.cpp)
    else()
        set(sources driver/win32/${name}.cpp)
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE windows_test_main qel_import qel_backend ws2_32 advapi32)
    diodemo_warnings(${name})
    windows_test(${name} COMMAND ${peers} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endforeach()

# qel.exe: its commands over the recording fake, the Linux table; and the
# program itself, a console program, on the simulator's QEL.DLL.
windows_suite(test_cli_fake cli/test_cli_fake.cpp LINK windows_test_main qel_cli_core qel_fake)
target_compile_definitions(test_cli_fake PRIVATE DIODEMO_VERSION="${PROJECT_VERSION}"
                                                 DIODEMO_CLI_DOC="${PROJECT_SOURCE_DIR}/docs/cli.md")
windows_test(windows_qel COMMAND /usr/bin/python3 -B ${tests}/cli/win32/test_qel_exe.py ${wine_run}
    $<TARGET_FILE:qel_cli> ${PROJECT_VERSION})

add_subdirectory(driver/win32/binding)

# The program and the DLLs import only Windows' own DLLs and QEL.DLL: the C++
# runtime, libgcc and winpthread are linked in. QEL.DLL imports the four it
# needs and nothing else: a board maker's DLL asks no more of a machine.
windows_test(windows_imports COMMAND ${tests}/packaging/win32/check_imports.sh ${CMAKE_OBJDUMP}
    $<TARGET_FILE:diodemo> QEL.DLL $<TARGET_FILE:qel_cli> QEL.DLL
    $<TARGET_FILE:qel> "=KERNEL32.dll msvcrt.dll WS2_32.dll ADVAPI32.dll"
    $<TARGET_FILE:test_binding_plain> QEL.DLL)
add_subdirectory(app/win32)

# The installer and the uninstaller, end to end in the run's prefix, with the
# recording stand-in as a board's QEL.DLL, and the previous package
# (packaging/win32/previous.nsi, made from the same files) to upgrade from. Alone, as
# it compares the whole of drive C: before and after.
set(previous_setup ${CMAKE_CURRENT_BINARY_DIR}/diodemo-previous-setup.exe)
add_custom_command(OUTPUT ${previous_setup}
    COMMAND makensis -V2 -DVERSION=${PROJECT_VERSION}
            -DSTAGE=${PROJECT_BINARY_DIR}/packaging/windows/diodemo-${PROJECT_VERSION}-win32
            -DOUTFILE=${previous_setup} ${tests}/packaging/win32/previous.nsi
    DEPENDS windows_package packaging/win32/previous.nsi VERBATIM)
add_custom_target(windows_previous_setup ALL DEPENDS ${previous_setup})
windows_test(windows_installer COMMAND /usr/bin/python3 -B
    ${tests}/packaging/win32/test_installer.py ${DIODEMO_WINDOWS_INSTALLER}
    ${previous_setup} $<TARGET_FILE:qel_recording> ${PROJECT_VERSION})
set_tests_properties(windows_installer PROPERTIES RUN_SERIAL TRUE TIMEOUT 900)
# The same through the pages, keyed: the finish page's "Run diodemo", and the
# uninstaller's Retry once a running diodemo is closed.
windows_test(windows_installer_pages COMMAND /usr/bin/python3 -B
    ${tests}/packaging/win32/test_installer_pages.py ${DIODEMO_WINDOWS_INSTALLER}
    ${PROJECT_VERSION} $<TARGET_FILE:close_window>)
set_tests_properties(windows_installer_pages PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
