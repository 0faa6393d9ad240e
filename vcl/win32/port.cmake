# The Win32 port (included by vcl/CMakeLists.txt): the Win32 API's native
# controls, GDI and the dialog manager, for the 32-bit Windows build.
target_sources(diodemo_vcl PRIVATE
    win32/Accessible.cpp
    win32/Application.cpp
    win32/Form.cpp
    win32/Peers.cpp
    win32/Resources.cpp
    win32/Timer.cpp
    win32/Traits.cpp
)
target_link_libraries(diodemo_vcl PUBLIC gdi32 user32)
set(port_public_headers win32/Native.h)
set(port_private_headers win32/Accessible.h win32/Form.h win32/Peers.h)
