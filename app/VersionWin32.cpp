// The loaded QEL.DLL as Windows knows it, and what its version resource says;
// the text goes to the console diodemo was started from, a GUI program
// having none of its own.
#include "app/Version.h"
#include "diodemo/Version.h"

#include <cwchar>
#include <vector>
#include <windows.h>

namespace diodemo {

namespace {

// Converts in two calls: the first, given no buffer, returns the size needed, the second fills a
// string of that size. The length is passed explicitly, so no terminator is counted or stored.
std::string Utf8(const std::wstring& wide)
{
    // The API treats a length of 0 as an error, so empty text returns early.
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

// The reverse of Utf8(), with the same measure-then-fill pair of calls.
std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::wstring ModulePath(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
        if (got == 0)
            return {};
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // count proves it whole. Otherwise the buffer doubles, 260 to 520 to 1040 characters, and
        // the call is repeated.
        if (got < path.size()) {
            path.resize(got);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The string values of a file's version resource, in its first language.
class VersionStrings
{
public:
    // Any failure leaves data_ empty, which operator[] takes to mean that there are no strings to
    // look up.
    explicit VersionStrings(const std::wstring& path)
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0)
            return;
        data_.resize(size);
        // Receives a pointer into data_, not a copy; only the first language and code page pair is
        // read.
        struct Translation
        {
            WORD language, codePage;
        }* translations = nullptr;
        UINT length = 0;
        if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data()) ||
            !VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translations), &length) ||
            length < sizeof *translations) {
            data_.clear();
            return;
        }
        wchar_t block[40];
        // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\, 25 characters, to
        // which operator[] appends the value's name.
        std::swprintf(block, 40, L"\\StringFileInfo\\%04x%04x\\", translations->language,
                      translations->codePage);
        block_ = block;
    }

    std::wstring operator[](const wchar_t* name) const
    {
        if (data_.empty())
            return {};
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring key = block_ + name;
        if (!VerQueryValueW(data_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
            value == nullptr || length == 0)
            return {};
        // Copies the text out of data_, stopping at the terminator that length may include.
        return std::wstring(value, wcsnlen(value, length));
    }

private:
    std::vector<BYTE> data_;
    std::wstring block_;
};

} // namespace

DriverIdentity LoadedDriver()
{
    DriverIdentity driver;
    // Looks the module up without loading it or adding a reference, so there is no handle to
    // release.
    HMODULE module = GetModuleHandleW(L"QEL.DLL");
    if (module == nullptr)
        return driver;
    const std::wstring path = ModulePath(module);
    driver.path = Utf8(path);
    const VersionStrings version(path);
    // Both names must match before the library counts as diodemo's own; the empty L"" makes each
    // narrow macro literal wide.
    if (version[L"InternalName"] == L"" DIODEMO_SIMULATOR_NAME &&
        version[L"ProductName"] == L"" DIODEMO_PRODUCT) {
        driver.ownVersion = Utf8(version[L"ProductVersion"]);
        driver.description = Utf8(version[L"FileDescription"]);
        return driver;
    }
    for (const wchar_t* name :
         {L"CompanyName", L"ProductName", L"FileDescription", L"FileVersion"}) {
        const std::string value = Utf8(version[name]);
        // Skipping absent values keeps stray separators out: a product name "A" and file version
        // "1.2" alone give "A, 1.2".
        if (value.empty())
            continue;
        if (!driver.description.empty())
            driver.description += ", ";
        driver.description += value;
    }
    if (driver.description.empty())
        driver.description = "no version resource";
    return driver;
}

void WriteToUser(const std::string& text)
{
    // Output redirected to a file or a pipe is written there; otherwise the
    // console of the program that started diodemo, where there is one.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool given =
        out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
    bool opened = false;
    if (!given) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return;
        // Opens the attached console's screen buffer by name; GetConsoleMode below needs the read
        // access.
        out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return;
        opened = true;
    }
    DWORD mode = 0, written = 0;
    // Succeeds only for a console, which takes UTF-16; a file or pipe gets the UTF-8 bytes
    // unchanged.
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = Wide(text);
        WriteConsoleW(out, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else {
        WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
    }
    // The standard handle belongs to the process and stays open.
    if (opened)
        CloseHandle(out);
}

} // namespace diodemo
