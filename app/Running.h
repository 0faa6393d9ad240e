// The sign that diodemo (the panel, or qel) runs, for its installer and
// uninstaller: on Windows a named mutex held for the whole run, which they
// look for before they touch a file (packaging/windows/diodemo.nsi names it
// too). Nothing elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#endif

namespace diodemo {

#if defined(_WIN32)
class RunningMark
{
public:
    RunningMark() : mutex_(CreateMutexW(nullptr, FALSE, L"diodemo-running")) {}
    ~RunningMark()
    {
        if (mutex_ != nullptr)
            CloseHandle(mutex_);
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    HANDLE mutex_;
};
#else
struct RunningMark
{
};
#endif

} // namespace diodemo
