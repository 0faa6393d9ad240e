// The main of every GoogleTest program of the Windows build. A crash ends
// the program at once with status 3, as a failure: under Wine an unhandled
// fault otherwise starts the debugger and the test waits for it.
#include <gtest/gtest.h>
#include <windows.h>

namespace {
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault)
{
    std::fprintf(stderr, "fault 0x%08lX at %p: ending the test program\n",
                 fault->ExceptionRecord->ExceptionCode, fault->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
