#include "Log.h"

#include <cstdio>
#include <string>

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

} // namespace

void Log(std::string_view backend, std::string_view message) noexcept
{
    try {
        ToStandardError(Line(backend, message));
    } catch (...) {
        // No memory for the line: there is nowhere left to say so.
    }
}

} // namespace qel
