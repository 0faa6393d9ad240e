/*
 * Runs a file of commands in passes: it parses all the lines, opens the driver once, checks each
 * board, and only then executes. An error in a late line is thus found before an early one has
 * sent anything.
 */
#include "RunFile.h"

#include "Commands.h"
#include "Interrupt.h"

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace cli {

namespace {

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    constexpr const char* kBlanks = " \t\r\v\f";
    for (auto start = line.find_first_not_of(kBlanks); start != std::string::npos;) {
        const auto end = line.find_first_of(kBlanks, start);
        // On the last word end is npos: substr stops at the end of the line, and the search after
        // it finds nothing, which ends the loop. The \r among the blanks lets lines ending in CRLF
        // through.
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

} // namespace

Exit RunFile(std::istream& in, const Command& run, Output& output)
{
    const std::string name = run.file == "-" ? "stdin" : run.file;
    std::vector<std::pair<std::size_t, Command>> lines;
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        // Cuts at the first "#" even inside a word, so "0x1#on" is read as 0x1.
        const auto words = Words(text.substr(0, text.find('#')));
        if (words.empty())
            continue;
        // Set before parsing, so that an error names this line.
        output.At(name, number);
        auto parsed = Parse(words);
        if (const auto* why = std::get_if<std::string>(&parsed)) {
            output.Usage(*why);
            return kExitUsage;
        }
        auto& command = std::get<Command>(parsed);
        if (command.verb == Verb::kRun || command.verb == Verb::kHelp ||
            command.verb == Verb::kVersion) {
            output.Usage(std::string(Name(command.verb)) +
                         " is not for a run file: boards, write, read, watch or expect");
            return kExitUsage;
        }
        command.json = command.json || run.json;
        lines.emplace_back(number, std::move(command));
    }
    // Back to no line, as a failed open belongs to the whole run.
    output.At(name, 0);
    if (lines.empty())
        return kExitOk;

    Session session(output);
    if (const Exit exit = session.Open(run))
        return exit;
    for (const auto& [number, command] : lines) {
        output.At(name, number);
        if (const Exit exit = session.CheckBoard(command))
            return exit;
    }
    for (const auto& [number, command] : lines) {
        output.At(name, number);
        // A write never pauses, so between writes this is where a signal is noticed.
        if (Interrupted())
            return Exit(kExitInterrupted + Interrupted());
        if (const Exit exit = session.Execute(command))
            return exit;
    }
    return kExitOk;
}

} // namespace cli
