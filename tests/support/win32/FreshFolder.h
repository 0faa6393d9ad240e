// A folder of the test's own under the temporary folder, made new: Wine hands
// out the same process ids again within one prefix, so a name from the
// process id alone may be an earlier run's.
#pragma once

#include <string>
#include <windows.h>

/// Makes TEMP\PREFIX-PID-N for the first N not taken; empty when none could be made.
inline std::wstring FreshFolder(const std::wstring& prefix)
{
    static int count = 0;
    wchar_t temp[MAX_PATH];
    if (GetTempPathW(MAX_PATH, temp) == 0)
        return {};
    for (;;) {
        const std::wstring folder = std::wstring(temp) + prefix + L"-" +
                                    std::to_wstring(GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(++count);
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
}
