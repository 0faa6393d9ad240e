# The behaviour tables both ports run: one test program per table, built on
# Linux against the Qt port's operator (tests/CMakeLists.txt, offscreen) and
# on Windows against the Win32 port's (tests/windows, under Wine).
set(behaviour_tables
    test_panel_startup)
