# diodemo_version: the header of the project's one version (cmake/Version.h.in),
# included as "diodemo/Version.h" by C++ and by the Windows resources.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${PROJECT_BINARY_DIR}/generated/diodemo/Version.h @ONLY)
add_library(diodemo_version INTERFACE)
target_include_directories(diodemo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
# The Windows version resource's template, beside it. windres reports no
# dependencies: a resource that includes them names these.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc
               ${PROJECT_BINARY_DIR}/generated/diodemo/VersionInfo.rc COPYONLY)
set(DIODEMO_VERSION_RESOURCE_INPUTS ${PROJECT_BINARY_DIR}/generated/diodemo/Version.h
                                    ${PROJECT_BINARY_DIR}/generated/diodemo/VersionInfo.rc)
