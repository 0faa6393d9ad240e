#include "support/win32/ThreadLocalWatcher.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Set while the main thread waits for the watcher to start.
HANDLE started = nullptr;

// The executable's TLS callbacks run in each new thread once Wine has set it
// up, before the thread's own function.
void NTAPI OnThreadStart(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH && started != nullptr)
        SetEvent(started);
}

} // namespace

// Between the C runtime's own callbacks (.CRT$XLA to .CRT$XLZ), called in order.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK diodemo_thread_start = OnThreadStart;

namespace windows_support {

void StartThreadLocalWatcher()
{
    started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The first per-thread value this thread uses starts its watcher.
    {
        const ::testing::ScopedTrace first(__FILE__, __LINE__, "start");
    }
    // Generous: a new thread waits for a core of a loaded machine.
    if (WaitForSingleObject(started, 120000) != WAIT_OBJECT_0)
        std::fprintf(stderr, "GoogleTest's watcher thread did not start within 120 s\n");
    // The event stays: a thread starting later may still set it.
}

} // namespace windows_support
