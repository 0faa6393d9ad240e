// The one way a message leaves libqel.so: every line goes through Log, which
// gives it its "qel-<backend>: " prefix, keeps it on one line and hands the
// same line to both sinks: standard error, and the system log, which a launch
// from the desktop's menu, with no terminal to show stderr, still keeps: on
// POSIX syslog (ident "qel"), on Windows the debugger's output and a log file
// of the user's (WindowsLog.h). A further sink goes in Log too.
#pragma once

#include <string_view>

namespace qel {

/// Writes "qel-<backend>: <message>\n" as one write to standard error, and
/// the same line without its newline to the system log; a control character
/// in the message (a newline in a setting's value, say) is shown as \xNN, so
/// a message is always exactly one line. Never throws.
void Log(std::string_view backend, std::string_view message) noexcept;

} // namespace qel
