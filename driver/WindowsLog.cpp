#include "WindowsLog.h"

#include <mutex>
#include <string>
#include <windows.h>

namespace qel::windows_log {

namespace {

std::wstring Wide(std::string_view utf8)
{
    std::wstring wide;
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (length > 0) {
        wide.resize(std::size_t(length));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    }
    return wide;
}

// %LOCALAPPDATA%\diodemo, made when missing; empty when the variable is not
// set (a service's account, say), and then there is no file.
std::wstring Folder()
{
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), DWORD(folder.size()));
    if (length > folder.size()) {
        folder.resize(length);
        length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), length);
    }
    if (length == 0 || length >= folder.size())
        return {};
    folder.resize(length);
    folder += L"\\diodemo";
    CreateDirectoryW(folder.c_str(), nullptr); // ERROR_ALREADY_EXISTS is the usual answer
    return folder;
}

std::uint64_t SizeOf(const std::wstring& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The links' threads log too: one line at a time, so that two never both
// move the file aside.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void ToDebugger(std::string_view line) noexcept
{
    try {
        OutputDebugStringW(Wide(line).c_str());
    } catch (...) {
    }
}

void ToLogFile(std::string_view line) noexcept
{
    try {
        const std::wstring folder = Folder();
        if (folder.empty())
            return;
        std::string text(line.substr(0, line.size() - (line.ends_with('\n') ? 1 : 0)));
        text += "\r\n";
        const std::wstring file = folder + L"\\qel.log";
        const std::lock_guard held(Lock());
        if (SizeOf(file) + text.size() > kLimit)
            MoveFileExW(file.c_str(), (folder + L"\\qel.old.log").c_str(),
                        MOVEFILE_REPLACE_EXISTING);
        // Appending, and shared, so that several programs on one library
        // (the panel and a script's) write to the one file line by line.
        const HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr);
        CloseHandle(handle);
    } catch (...) {
    }
}

} // namespace qel::windows_log
