# diodemo_optional_part(VARIABLE DESCRIPTION PACKAGE...)
#
# Decides whether a part of the tree beside the program is built, from its
# VARIABLE (AUTO, ON or OFF) and whether the packages it needs are found:
# AUTO builds it when they all are, ON fails the configure when one is not,
# OFF leaves it out. Sets VARIABLE_BUILT. A part AUTO leaves out is reported,
# with what it lacks, by diodemo_report_skipped_parts() in one message.
# PACKAGE is a CMake package name; Qt6NAME stands for Qt's component NAME; a
# name in diodemo_pkg_config_packages is looked for with pkg-config.

set_property(GLOBAL PROPERTY diodemo_skipped_parts "")

# The Debian package that has each, for the message.
set(diodemo_debian_package_GTest libgtest-dev)
set(diodemo_debian_package_benchmark libbenchmark-dev)
set(diodemo_debian_package_Qt6Test qt6-base-dev)
set(diodemo_debian_package_libmodbus libmodbus-dev)

# The packages that have no CMake package, only a pkg-config file.
set(diodemo_pkg_config_packages libmodbus)

function(diodemo_find_package package)
    if(package MATCHES "^Qt6(.+)$")
        set(component ${CMAKE_MATCH_1})
        find_package(Qt6 QUIET COMPONENTS ${component})
        set(found FALSE)
        if(TARGET Qt6::${component})
            set(found TRUE)
        endif()
    elseif(package IN_LIST diodemo_pkg_config_packages)
        find_package(PkgConfig QUIET)
        set(found FALSE)
        if(PKG_CONFIG_FOUND)
            pkg_check_modules(diodemo_pc_${package} QUIET ${package})
            set(found ${diodemo_pc_${package}_FOUND})
        endif()
    else()
        find_package(${package} QUIET)
        set(found ${${package}_FOUND})
    endif()
    set(package_found ${found} PARENT_SCOPE)
endfunction()

function(diodemo_optional_part variable description)
    string(TOUPPER "${${variable}}" mode)
    set(${variable}_BUILT FALSE PARENT_SCOPE)
    if(mode STREQUAL "OFF" OR mode STREQUAL "FALSE" OR mode STREQUAL "NO" OR mode STREQUAL "0")
        return()
    elseif(NOT mode STREQUAL "AUTO" AND NOT mode STREQUAL "ON" AND NOT mode STREQUAL "TRUE"
           AND NOT mode STREQUAL "YES" AND NOT mode STREQUAL "1")
        message(FATAL_ERROR "${variable} is '${${variable}}'; it takes AUTO, ON or OFF")
    endif()
    set(missing)
    foreach(package IN LISTS ARGN)
        diodemo_find_package(${package})
        if(NOT package_found)
            if(diodemo_debian_package_${package})
                string(APPEND package " (${diodemo_debian_package_${package}})")
            endif()
            list(APPEND missing "${package}")
        endif()
    endforeach()
    if(NOT missing)
        set(${variable}_BUILT TRUE PARENT_SCOPE)
        return()
    endif()
    list(JOIN missing ", " missing)
    if(NOT mode STREQUAL "AUTO")
        message(FATAL_ERROR "${variable} is ON, but ${description} needs ${missing}, which "
                            "CMake does not find; ./dev setup installs them")
    endif()
    set_property(GLOBAL APPEND PROPERTY diodemo_skipped_parts "${description}, for want of ${missing}")
endfunction()

function(diodemo_report_skipped_parts)
    get_property(skipped GLOBAL PROPERTY diodemo_skipped_parts)
    if(skipped)
        list(JOIN skipped "; " skipped)
        message(STATUS "diodemo: not building ${skipped}: ./dev setup installs what they need")
    endif()
endfunction()
