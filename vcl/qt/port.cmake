# The Qt 6 Widgets port (included by vcl/CMakeLists.txt).
target_sources(diodemo_vcl PRIVATE
    qt/Application.cpp
    qt/ComboBox.cpp
    qt/Fonts.cpp
    qt/FormWidget.cpp
    qt/Native.cpp
    qt/Shape.cpp
    qt/ShapeAccessible.cpp
    qt/StdCtrls.cpp
    qt/Peers.cpp
)
target_link_libraries(diodemo_vcl PUBLIC Qt6::Widgets)
set(port_public_headers qt/Native.h qt/Shape.h qt/StdCtrls.h qt/ComboBox.h)
set(port_private_headers qt/Fonts.h qt/FormWidget.h qt/Peers.h qt/ShapeAccessible.h)
# The faces the panel's text is drawn with, and their licence, inside the
# program (SIL Open Font License 1.1, qt/fonts/OFL.txt).
qt_add_resources(diodemo_vcl diodemo_fonts
    PREFIX /diodemo/fonts
    BASE qt/fonts
    FILES qt/fonts/LiberationSans-Regular.ttf qt/fonts/LiberationSans-Bold.ttf qt/fonts/OFL.txt)
