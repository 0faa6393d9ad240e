// The one way a message leaves libqel.so: every line goes through Log, which
// gives it its "qel-<backend>: " prefix, keeps it on one line and hands it to
// the sink (standard error). A second sink goes in Log, not beside it.
#pragma once

#include <string_view>

namespace qel {

/// Writes "qel-<backend>: <message>\n" as one write; a control character in
/// the message (a newline in a setting's value, say) is shown as \xNN, so a
/// message is always exactly one line. Never throws.
void Log(std::string_view backend, std::string_view message) noexcept;

} // namespace qel
