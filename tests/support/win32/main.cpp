// The main of the Windows tests that need no platform layer: GoogleTest, a
// crash ending the program at once (EndOnFault.h), and GoogleTest's watcher
// thread started before the tests (ThreadLocalWatcher.h).
#include "support/win32/EndOnFault.h"
#include "support/win32/ThreadLocalWatcher.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    windows_support::EndProgramOnFault();
    windows_support::StartThreadLocalWatcher();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
