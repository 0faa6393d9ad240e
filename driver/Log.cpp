#include "Log.h"

#include <cstdio>
#include <string>

#if __has_include(<syslog.h>)
#include <syslog.h>
#define QEL_HAS_SYSLOG 1
#endif
#ifdef _WIN32
#include "WindowsLog.h"
#endif

namespace qel {

namespace {

std::string Line(std::string_view backend, std::string_view message)
{
    std::string line = "qel-";
    line.append(backend).append(": ");
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            line += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            line += c;
        }
    }
    return line += '\n';
}

// Standard error, the whole line in one call and flushed at once, so that no
// buffer holds it back and lines from two processes sharing the terminal do
// not interleave mid-line. Plain C stdio, so that every platform has it.
void ToStandardError(const std::string& line) noexcept
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The system log: on POSIX syslog, under the ident "qel" with the process id, where
// `journalctl -t qel` finds it. openlog is the process's, so it is called
// once, at the first message, so that a program the library never has to
// say anything in keeps its own. The line's own "%" signs stay text.
void ToSystemLog(const std::string& line)
{
#if QEL_HAS_SYSLOG
    // A function's static, not std::call_once, whose thread-local state
    // would make libqel.so need the dynamic loader itself as a library.
    static const bool opened = (openlog("qel", LOG_PID, LOG_USER), true);
    (void)opened;
    syslog(LOG_WARNING, "%.*s", int(line.size() - 1), line.c_str());
#elif defined(_WIN32)
    windows_log::ToDebugger(line);
    windows_log::ToLogFile(line);
#else
    (void)line;
#endif
}

} // namespace

void Log(std::string_view backend, std::string_view message) noexcept
{
    try {
        const std::string line = Line(backend, message);
        ToStandardError(line);
        ToSystemLog(line);
    } catch (...) {
        // No memory for the line: there is nowhere left to say so.
    }
}

} // namespace qel
