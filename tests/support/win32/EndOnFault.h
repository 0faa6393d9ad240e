// A crash ends a Windows test program at once with status 3, as a failure:
// under Wine an unhandled fault otherwise starts the debugger, and the test
// waits for it.
#pragma once

#include <cstdio>
#include <windows.h>

namespace windows_support {

inline LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault)
{
    std::fprintf(stderr, "fault 0x%08lX at %p: ending the test program\n",
                 fault->ExceptionRecord->ExceptionCode, fault->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline void EndProgramOnFault()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
}

} // namespace windows_support
