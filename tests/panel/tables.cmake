# The behaviour tables both ports run: one test program per table, built on
# Linux against the Qt port's operator (tests/CMakeLists.txt, offscreen) and
# on Windows against the Win32 port's (win32.cmake, under Wine).
set(behaviour_tables
    test_panel_close
    test_panel_faults
    test_panel_keyboard
    test_panel_outputs
    test_panel_poller
    test_panel_run_control
    test_panel_selectors
    test_panel_startup)
