# The Qt 6 Widgets port (included by vcl/CMakeLists.txt).
target_sources(diodemo_vcl PRIVATE
    qt/Application.cpp
    qt/ComboBox.cpp
    qt/Fonts.cpp
    qt/FormWidget.cpp
    qt/Keyboard.cpp
    qt/Native.cpp
    qt/Shape.cpp
    qt/ShapeAccessible.cpp
    qt/StdCtrls.cpp
    qt/Traits.cpp
    qt/Peers.cpp
)
# Private: the panel and the form description compile without Qt's headers
# on their include path, so none of them can slip in.
target_link_libraries(diodemo_vcl PRIVATE Qt6::Widgets)
set_target_properties(diodemo_vcl PROPERTIES AUTOMOC ON)
# Xlib, for one request to the X server about held keys (qt/Keyboard.h).
find_package(X11 REQUIRED)
target_link_libraries(diodemo_vcl PRIVATE X11::X11)
# What code that handles the port's own widgets (vcl/qt/Native.h) links: the
# Qt port's tests, the tools and the benchmarks.
add_library(diodemo_vcl_native INTERFACE)
target_link_libraries(diodemo_vcl_native INTERFACE diodemo_vcl Qt6::Widgets)
set(port_public_headers qt/Native.h qt/Shape.h qt/StdCtrls.h qt/ComboBox.h)
set(port_private_headers qt/Fonts.h qt/FormWidget.h qt/Keyboard.h qt/Peers.h qt/ShapeAccessible.h)
# The faces the panel's text is drawn with (made by tools/faces/make), and
# their licence (SIL Open Font License 1.1, fonts/OFL.txt), inside the
# program: compiled into the library's own sources, which LoadShippedFonts
# registers, so that no Qt target reaches the library's users through the
# resource.
qt_add_resources(font_resources qt/fonts.qrc)
target_sources(diodemo_vcl PRIVATE ${font_resources})
# The toolkit's libraries, for programs to link before the driver library:
# the loader searches a program's libraries in the order linked, so every
# symbol Qt's libraries look up at start-up (about 13,000) would test
# libqel.so first if it came before them.
add_library(diodemo_vcl_toolkit INTERFACE)
target_link_libraries(diodemo_vcl_toolkit INTERFACE $<LINK_ONLY:Qt6::Widgets>)
# The program's icon, drawn from data/diodemo.svg at build time in the sizes
# desktops ask for: the hicolor theme's PNGs beside the SVG (installed by
# app/), and, inside the library as the faces are, the windows' icon in the
# title bar's and the task bar's sizes, 16 to 64 px, as raw pixels
# (cmake/png-pixels.py): reading the first image through Qt probes every
# image-format plugin, about 4 M instructions at every start.
find_program(DIODEMO_PYTHON3 python3 REQUIRED)
set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
diodemo_icon_pngs(icon_pngs ${icon_dir} 16 24 32 48 64 128 256)
set(icon_entries "")
set(icon_pixels "")
foreach(size 16 24 32 48 64)
    set(pixels ${icon_dir}/diodemo-${size}.rgba)
    add_custom_command(OUTPUT ${pixels}
        COMMAND ${DIODEMO_PYTHON3} -I ${PROJECT_SOURCE_DIR}/cmake/png-pixels.py
                ${icon_dir}/diodemo-${size}.png ${pixels}
        DEPENDS ${icon_dir}/diodemo-${size}.png ${PROJECT_SOURCE_DIR}/cmake/png-pixels.py VERBATIM)
    list(APPEND icon_pixels ${pixels})
    string(APPEND icon_entries
           "    <file compression-algorithm=\"none\">diodemo-${size}.rgba</file>\n")
endforeach()
file(CONFIGURE OUTPUT ${icon_dir}/icons.qrc CONTENT
     "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/diodemo/icons\">\n${icon_entries}</qresource>\n</RCC>\n")
qt_add_resources(icon_resources ${icon_dir}/icons.qrc)
target_sources(diodemo_vcl PRIVATE ${icon_resources})
# All of them built, for the install to find.
add_custom_target(diodemo_icon_pngs ALL DEPENDS ${icon_pngs})
set(DIODEMO_ICON_PNGS ${icon_pngs} PARENT_SCOPE)
