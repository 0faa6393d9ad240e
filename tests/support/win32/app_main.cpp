// The main of the Windows tests that need the platform layer: the
// application object of the Win32 port, the same escaped-exception check as
// on Linux, and a crash ending the program at once and GoogleTest's watcher
// thread started before the tests (main.cpp).
#include "support/RunAllTests.h"
#include "support/win32/EndOnFault.h"
#include "support/win32/ThreadLocalWatcher.h"

int main(int argc, char** argv)
{
    windows_support::EndProgramOnFault();
    windows_support::StartThreadLocalWatcher();
    return support::RunAllTests(argc, argv);
}
