# qel_import_library(TARGET DEF file.def)
# qel_import_library(TARGET DLL path/to/QEL.DLL [DEPENDS target...])
#
# TARGET: an interface library that links the program against QEL.DLL at load
# time, through an import library made by dlltool. From DEF: a .def file of
# stdcall names with their argument sizes (driver/QEL.def), imported
# undecorated (dlltool -k). From DLL: the names a real DLL exports, read by
# gendef (QelDefFromDll.cmake), so that a DLL exporting decorated names
# (_QEL_DriverInit@4) binds as well as one exporting bare ones. The DLL may
# be a generator expression; DEPENDS names the targets that build it.
function(qel_import_library target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEF;DLL" "DEPENDS")
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/${target}/libQEL.dll.a)
    if(arg_DEF)
        add_custom_command(OUTPUT ${lib}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${target}
            COMMAND ${CMAKE_DLLTOOL} -k -d ${arg_DEF} -l ${lib}
            DEPENDS ${arg_DEF} VERBATIM)
    elseif(arg_DLL)
        set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}/QEL.def)
        add_custom_command(OUTPUT ${lib}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${target}
            COMMAND ${CMAKE_COMMAND} -DDLL=${arg_DLL} -DDEF=${def} -DOBJDUMP=${CMAKE_OBJDUMP}
                    -P ${PROJECT_SOURCE_DIR}/cmake/QelDefFromDll.cmake
            COMMAND ${CMAKE_DLLTOOL} -d ${def} -l ${lib}
            DEPENDS ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/QelDefFromDll.cmake VERBATIM)
    else()
        message(FATAL_ERROR "qel_import_library(${target} DEF file | DLL file)")
    endif()
    add_custom_target(${target}_lib DEPENDS ${lib})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE qel_api ${lib})
    add_dependencies(${target} ${target}_lib)
endfunction()
