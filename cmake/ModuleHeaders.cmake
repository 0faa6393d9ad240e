# diodemo_module_headers(TARGET MODULE NAME [PUBLIC HEADER...] [PRIVATE HEADER...])
#
# Every header is included as "NAME/HEADER", HEADER being its path from the
# calling CMakeLists.txt. A target's users see only its PUBLIC headers: they
# are linked into a staged directory of the target's own,
# include/TARGET/NAME/, which is all the target exports. So a file that
# includes a module's header without linking the module, or a header a module
# keeps to itself, fails to compile. PRIVATE headers are staged beside them
# for the target's own sources alone. The links point at the sources, so an
# edited header needs no new configure.
function(diodemo_module_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MODULE" "PUBLIC;PRIVATE")
    if(NOT arg_MODULE OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "diodemo_module_headers(${target} MODULE NAME [PUBLIC ...] [PRIVATE ...])")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(public_scope INTERFACE)
    else()
        set(public_scope PUBLIC)
    endif()
    foreach(scope IN ITEMS PUBLIC PRIVATE)
        if(NOT arg_${scope})
            continue()
        endif()
        set(root ${PROJECT_BINARY_DIR}/include/${target})
        if(scope STREQUAL "PRIVATE")
            string(APPEND root .private)
        endif()
        file(REMOVE_RECURSE ${root})
        foreach(header IN LISTS arg_${scope})
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
            if(NOT EXISTS ${source})
                message(FATAL_ERROR "${target}: no header ${source}")
            endif()
            set(link ${root}/${arg_MODULE}/${header})
            get_filename_component(folder ${link} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${source} ${link} SYMBOLIC)
        endforeach()
        if(scope STREQUAL "PUBLIC")
            target_include_directories(${target} ${public_scope} $<BUILD_INTERFACE:${root}>)
        else()
            target_include_directories(${target} PRIVATE ${root})
        endif()
        target_sources(${target} PRIVATE ${arg_${scope}})
    endforeach()
endfunction()
