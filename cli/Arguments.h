// The arguments of qel, or one line of a run file split at its blanks, read
// into a Command, or into the one line that says what is wrong with them.
// Nothing here reaches the driver: whatever is refused was never sent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace cli {

enum class Verb { kBoards, kWrite, kRead, kWatch, kExpect, kRun, kHelp, kVersion };

struct Command
{
    Verb verb = Verb::kHelp;
    std::uint16_t board = 0;
    std::uint16_t port = 0;
    std::uint16_t address = 0; // write's send address, or the receive address read
    std::uint16_t word = 0;    // write's WORD, expect's VALUE
    std::uint16_t mask = 0xFFFF;
    std::uint32_t intervalMs = 100; // watch: the panel's own poll period
    std::uint32_t withinMs = 1000;  // expect
    std::uint32_t count = 0;        // watch: lines before it ends; 0, none
    bool json = false;
    std::string file; // run: a path, or "-" for standard input
};

/// The name of `verb` as typed ("write").
std::string_view Name(Verb verb);

/// The command `words` spell, or why they spell none, as one line.
std::variant<Command, std::string> Parse(std::span<const std::string> words);

/// A number as qel reads one: hex (0x00FF), binary (0b1010) or decimal (255;
/// leading zeros mean nothing, never octal). nullopt for anything else;
/// a value above 2^32 - 1 comes back as 2^32, beyond every range.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

} // namespace cli
