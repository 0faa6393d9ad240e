# cmake -DDLL=QEL.DLL -DDEF=out.def -DOBJDUMP=objdump -P QelDefFromDll.cmake
#
# Writes the .def that dlltool makes QEL.DLL's import library from, binding
# each stdcall entry of driver/QEL.h (the symbol _QEL_DriverInit@4 that the
# compiler references) to the name the DLL really exports: QEL_DriverInit,
# QEL_DriverInit@4 or _QEL_DriverInit@4. The names come from gendef, which
# appends the argument size it finds in a function's code (QEL_DriverInit@4
# may be the bare name plus that size, or the decorated name without it);
# such a listing is settled by the DLL's export table as objdump prints it.
set(entries QEL_DriverInit 4 QEL_DriverClose 0 QEL_SendSABoard 16 QEL_ReceiveRABoard 16)

execute_process(COMMAND gendef - ${DLL} OUTPUT_VARIABLE listing ERROR_VARIABLE gendef_errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gendef could not read ${DLL}: ${gendef_errors}")
endif()
string(REGEX MATCH "LIBRARY \"?([^\"\n]+)\"?" _ "${listing}")
set(library ${CMAKE_MATCH_1})
string(REGEX REPLACE ".*\nEXPORTS\n" "" exports "${listing}")
string(REGEX REPLACE "[ \t]*\n" ";" exports "${exports}")

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE table)

set(def "; Made from the exports of ${DLL} by QelDefFromDll.cmake\nLIBRARY \"${library}\"\nEXPORTS\n")
list(LENGTH entries count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET entries ${i} name)
    list(GET entries ${j} size)
    set(found)
    foreach(candidate _${name}@${size} ${name}@${size} ${name})
        foreach(line IN LISTS exports)
            string(REGEX REPLACE "[ \t].*" "" token "${line}")
            if(token STREQUAL candidate OR token STREQUAL "${candidate}@${size}")
                list(APPEND found ${candidate})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES found)
    list(LENGTH found matches)
    if(matches GREATER 1)
        # Keep the candidates the export table names exactly.
        set(exact)
        foreach(candidate IN LISTS found)
            if(table MATCHES "\\] ${candidate}\n")
                list(APPEND exact ${candidate})
            endif()
        endforeach()
        set(found ${exact})
        list(LENGTH found matches)
    endif()
    if(NOT matches EQUAL 1)
        message(FATAL_ERROR "${DLL} exports no single name for ${name} (stdcall, ${size} bytes of "
                            "arguments): found '${found}' in\n${listing}")
    endif()
    string(APPEND def "    ${name}@${size} == ${found}\n")
endforeach()
file(WRITE ${DEF} "${def}")
