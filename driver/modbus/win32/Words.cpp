/*
 * Turns Win32 and Winsock error codes into phrases for messages. A socket code is looked up in a
 * fixed table first, any other falls through to the system's message text, and that falls back to
 * the bare number, so the result is never empty.
 */
#include "Words.h"

#include <windows.h>
#include <winsock2.h>

namespace qelmodbus::win32 {

std::string SystemWords(std::uint32_t error)
{
    char* text = nullptr;
    // With ALLOCATE_BUFFER the call allocates the text itself and stores its address in `text`,
    // hence the cast of `&text` and the LocalFree below. IGNORE_INSERTS leaves placeholders such
    // as %1 as they are, since no arguments are passed to fill them.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length != 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied". Trimming may leave nothing, so emptiness
    // is tested after it.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words.empty() ? "error " + std::to_string(error) : words;
}

std::string SocketWords(int error)
{
    static constexpr struct
    {
        int code;
        const char* words;
    } kWords[] = {
        {WSAECONNREFUSED, "Connection refused"},
        {WSAECONNRESET, "Connection reset by peer"},
        {WSAECONNABORTED, "Software caused connection abort"},
        {WSAETIMEDOUT, "Connection timed out"},
        {WSAENETUNREACH, "Network is unreachable"},
        {WSAEHOSTUNREACH, "No route to host"},
        {WSAENETDOWN, "Network is down"},
        {WSAEADDRNOTAVAIL, "Cannot assign requested address"},
        {WSAEAFNOSUPPORT, "Address family not supported by protocol"},
        {WSAENOBUFS, "No buffer space available"},
        {WSAEMFILE, "Too many open files"},
        {WSAESHUTDOWN, "Cannot send after transport endpoint shutdown"},
        {WSAENOTCONN, "Transport endpoint is not connected"},
        {WSAEACCES, "Permission denied"},
        {WSANOTINITIALISED, "Winsock is not started"},
        {WSAHOST_NOT_FOUND, "Name or service not known"},
        {WSATRY_AGAIN, "Temporary failure in name resolution"},
        {WSANO_RECOVERY, "Non-recoverable failure in name resolution"},
        {WSANO_DATA, "No address associated with hostname"},
    };
    for (const auto& each : kWords) {
        if (each.code == error)
            return each.words;
    }
    return SystemWords(std::uint32_t(error));
}

} // namespace qelmodbus::win32
