# diodemo_icon_pngs(VAR DIR SIZE...): the program's icon, data/diodemo.svg,
# drawn at each size into DIR/diodemo-SIZE.png at build time (Debian's
# librsvg2-bin); VAR gets the files, smallest first.
find_program(DIODEMO_RSVG_CONVERT rsvg-convert REQUIRED)
function(diodemo_icon_pngs var dir)
    set(svg ${PROJECT_SOURCE_DIR}/data/diodemo.svg)
    set(files)
    foreach(size ${ARGN})
        set(png ${dir}/diodemo-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${DIODEMO_RSVG_CONVERT} --width ${size} --height ${size} -o ${png} ${svg}
            DEPENDS ${svg} VERBATIM)
        list(APPEND files ${png})
    endforeach()
    set(${var} ${files} PARENT_SCOPE)
endfunction()
