// Where a line of the library goes on Windows, beside standard error: a
// program started from the Start menu has no console, and Windows has no
// system log its users read. So each line also goes to the debugger's output
// (OutputDebugString: a debugger or DebugView shows it) and is appended to
// %LOCALAPPDATA%\diodemo\qel.log, which is kept under 1 MiB by moving it to
// qel.old.log (replacing the one there) before a line would take it past.
#pragma once

#include <cstdint>
#include <string_view>

namespace qel::windows_log {

/// The size at which qel.log is moved aside.
inline constexpr std::uint64_t kLimit = 1024 * 1024;

/// `line` ends in a newline; the file gets it with CR LF. Neither throws,
/// and neither fails loudly: a line that cannot be written is lost there,
/// and still reaches the other sinks.
void ToDebugger(std::string_view line) noexcept;
void ToLogFile(std::string_view line) noexcept;

} // namespace qel::windows_log
