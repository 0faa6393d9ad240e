# diodemo_identity: `diodemo --version` and the running program's mark
# (app/Version.h, app/Running.h), each platform's part chosen here.
if(WIN32)
    set(identity_platform VersionWin32.cpp)
    set(identity_libraries version)
else()
    set(identity_platform VersionElf.cpp)
    set(identity_libraries ${CMAKE_DL_LIBS})
endif()
add_library(diodemo_identity STATIC ${CMAKE_CURRENT_LIST_DIR}/Version.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/${identity_platform})
diodemo_module_headers(diodemo_identity MODULE app PUBLIC Running.h Version.h)
target_link_libraries(diodemo_identity PRIVATE diodemo_version qel_api ${identity_libraries})
diodemo_warnings(diodemo_identity)
