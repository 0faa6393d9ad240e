// The main of the Windows tests that need no platform layer: GoogleTest, and
// a crash ending the program at once (EndOnFault.h).
#include "support/win32/EndOnFault.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    windows_support::EndProgramOnFault();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
