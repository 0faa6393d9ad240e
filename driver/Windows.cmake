# QEL.DLL: the same library as libqel.so, every backend but GPIO (the
# simulated board set, Modbus TCP, RTU on COM ports and RTU over TCP), as a
# 32-bit Windows DLL with undecorated stdcall exports named by QEL.def.
# Its version resource (QEL.rc) says it is ours.
add_library(qel SHARED qel.cpp QEL.def QEL.rc)
target_link_libraries(qel PRIVATE qel_api qel_backends qel_backend diodemo_version)
set_source_files_properties(QEL.rc PROPERTIES OBJECT_DEPENDS "${DIODEMO_VERSION_RESOURCE_INPUTS}")
target_link_options(qel PRIVATE -Wl,--kill-at -s -Wl,--gc-sections)
# Named as the board maker's DLL, with no import library of its own: the
# program binds through the one made from QEL.def (or from a real DLL).
set_target_properties(qel PROPERTIES OUTPUT_NAME QEL PREFIX "" SUFFIX ".DLL")
diodemo_warnings(qel)

include(${PROJECT_SOURCE_DIR}/cmake/QelImport.cmake)
# What the program links: QEL.def's names, or those of the board maker's DLL
# when its path is given (-DDIODEMO_QEL_DLL=/path/QEL.DLL).
set(DIODEMO_QEL_DLL "" CACHE FILEPATH "A board maker's QEL.DLL to make the import library from")
if(DIODEMO_QEL_DLL)
    qel_import_library(qel_import DLL ${DIODEMO_QEL_DLL})
else()
    qel_import_library(qel_import DEF ${CMAKE_CURRENT_SOURCE_DIR}/QEL.def)
endif()
