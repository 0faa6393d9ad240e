// What qel prints. Results go to standard output, as text or, with --json,
// as one JSON object a line; each is flushed at once, so that a watch piped
// into another program shows every change as it comes. A failure is one line
// to the error sink (the library's log: standard error and the system log),
// and with --json also the command's object with its "error".
#pragma once

#include "Arguments.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// "0x00FF".
std::string Hex(std::uint16_t word);

/// The 16 bits, bit 15 first: "0000000011111111".
std::string Bits(std::uint16_t word);

class Output
{
public:
    using Sink = std::function<void(std::string_view line)>;

    Output(std::ostream& out, Sink errors) : out_(out), errors_(std::move(errors)) {}

    /// The run file and its line that what follows comes from (line 0: none).
    void At(std::string_view file, std::size_t line)
    {
        file_ = file;
        line_ = line;
    }

    void Boards(const Command& command, std::uint16_t count);
    void Written(const Command& command);
    void Word(const Command& command, std::uint16_t word);
    /// A watch's line: the word and when it was read.
    void Change(const Command& command, std::uint16_t word, std::string_view time);
    void Expected(const Command& command, std::uint16_t last, bool met);

    /// "<command>: <why>[: status N (name)]" to the error sink.
    void Failed(const Command& command, std::string_view why,
                std::optional<std::uint16_t> status = std::nullopt);
    /// Malformed input: the line alone, never as JSON (the command is not known).
    void Usage(std::string_view why);

private:
    std::string Place() const;
    /// The command's JSON object so far: its line, name and arguments.
    std::string Object(const Command& command) const;
    void Print(const std::string& line);

    std::ostream& out_;
    Sink errors_;
    std::string file_;
    std::size_t line_ = 0;
};

} // namespace cli
