/*
 * Turns words into a Command, or into one line saying what is wrong with them, driven by tables of
 * number ranges, of commands with their positional arguments, and of options with the field each
 * fills. Parse first sorts the words into positionals and options, then finds the command, and
 * only then reads the values, because an option may stand before the command that decides whether
 * it is allowed. ParseNumber reads the digits and Value adds the range check. The first problem
 * found ends the parse.
 */
#include "Arguments.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cli {

namespace {

// A number argument: where it goes, its range, and what to say when it is
// out of it.
struct Number
{
    // For an option this is also the text it is matched by, so it carries its dashes.
    const char* name;
    std::uint32_t min, max;
    const char* range;
};
constexpr Number kBoard{"BOARD", 0, 0xFFFF, "boards are 0-65535"};
constexpr Number kPort{"PORT", 0, 1, "ports are 0 and 1"};
constexpr Number kSend{"SA", 0, 7, "send addresses are 0-7"};
constexpr Number kReceive{"RA", 8, 15, "receive addresses are 8-15"};
constexpr Number kWord{"WORD", 0, 0xFFFF, "a word is 16 bits, at most 0xFFFF"};
constexpr Number kValue{"VALUE", 0, 0xFFFF, "a word is 16 bits, at most 0xFFFF"};
constexpr Number kMask{"--mask", 0, 0xFFFF, "a word is 16 bits, at most 0xFFFF"};
constexpr Number kInterval{"--interval", 1, 3600000, "1-3600000 ms"};
// 0 is refused because in a Command a count of 0 means no limit.
constexpr Number kCount{"--count", 1, 0xFFFFFFFF, "at least 1"};
constexpr Number kWithin{"--within", 0, 3600000, "0-3600000 ms"};

struct VerbRule
{
    Verb verb;
    const char* name;
    // Filled from the front with the rest null: Parse counts the non-null entries and reads that
    // many from the start, so a gap would make it follow a null pointer.
    std::array<const Number*, 4> numbers; // the positional arguments, in order
    const char* usage;                    // what it takes
};
constexpr VerbRule kVerbs[] = {
    {Verb::kBoards, "boards", {}, "no arguments"},
    {Verb::kWrite, "write", {&kBoard, &kPort, &kSend, &kWord}, "BOARD PORT SA WORD"},
    {Verb::kRead, "read", {&kBoard, &kPort, &kReceive}, "BOARD PORT RA"},
    {Verb::kWatch, "watch", {&kBoard, &kPort, &kReceive}, "BOARD PORT RA"},
    {Verb::kExpect, "expect", {&kBoard, &kPort, &kReceive, &kValue}, "BOARD PORT RA VALUE"},
    {Verb::kRun, "run", {}, "FILE, or - for standard input"},
};

// An option with a value ("--json" is every command's, and takes none).
struct OptionRule
{
    const Number* number;         // its name and its value's range
    Verb verb;                    // the one command that takes it
    // One of the two is set and the other null. A narrow option needs a range within 0xFFFF, as
    // its value is cut to 16 bits.
    std::uint32_t Command::*wide; // where the value goes, or
    std::uint16_t Command::*narrow;
};
constexpr OptionRule kOptions[] = {
    {&kInterval, Verb::kWatch, &Command::intervalMs, nullptr},
    {&kCount, Verb::kWatch, &Command::count, nullptr},
    {&kWithin, Verb::kExpect, &Command::withinMs, nullptr},
    {&kMask, Verb::kExpect, nullptr, &Command::mask},
};

// The value of `text` for `number`, or why not.
std::variant<std::uint32_t, std::string> Value(const Number& number, const std::string& text)
{
    const auto value = ParseNumber(text);
    if (!value)
        return std::string(number.name) + " '" + text +
               "' is not a number: hex 0x00FF, binary 0b1010 or decimal 255";
    // Compared at 64 bits, so the 2^32 that stands for anything larger still exceeds the greatest
    // max, 0xFFFFFFFF. Past this test the cast below loses nothing.
    if (*value < number.min || *value > number.max)
        return std::string(number.name) + " " + text + " is out of range: " + number.range;
    return std::uint32_t(*value);
}

} // namespace

std::string_view Name(Verb verb)
{
    for (const auto& rule : kVerbs)
        if (rule.verb == verb)
            return rule.name;
    // These two have no row in kVerbs, being options rather than commands.
    return verb == Verb::kHelp ? "--help" : "--version";
}

std::optional<std::uint64_t> ParseNumber(std::string_view text)
{
    unsigned base = 10;
    // Asks for more than two characters, so a bare "0x" stays decimal and is refused at its x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2;
    if (base != 10)
        text.remove_prefix(2);
    // Without this an empty text, as "--mask=" gives, would read as 0.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                               : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                      : 99;
        // One test serves the three bases: 'a' is 10 and so refused in decimal, and a character
        // that is no digit at all is 99, above every base.
        if (digit >= base)
            return std::nullopt;
        // Held at 2^32 after each digit, so the next step is at most 2^32 * 16 + 15 and cannot
        // overflow. The loop still runs to the end, so a bad character further along is refused.
        value = std::min<std::uint64_t>(value * base + digit, std::uint64_t(1) << 32);
    }
    return value;
}

std::variant<Command, std::string> Parse(std::span<const std::string> words)
{
    Command command;
    const auto has = [&](const char* word) {
        return std::ranges::find(words, word) != words.end();
    };
    // Looked for among all the words before anything is checked, so help wins over any mistake.
    // The fresh Command already has the verb kHelp.
    if (has("--help") || has("-h"))
        return command;
    if (has("--version")) {
        command.verb = Verb::kVersion;
        return command;
    }
    // The options by name, "--name VALUE" or "--name=VALUE"; the rest in order.
    std::vector<std::string> positional;
    std::vector<std::pair<const OptionRule*, std::string>> options;
    for (std::size_t n = 0; n < words.size(); ++n) {
        const std::string& word = words[n];
        // A lone "-" is positional, since run takes it as its file. "-5" is not, and is refused
        // below as an unknown option.
        if (word.size() < 2 || word[0] != '-') {
            positional.push_back(word);
            continue;
        }
        if (word == "--json") {
            command.json = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const auto rule =
            std::ranges::find_if(kOptions, [&](auto& o) { return name == o.number->name; });
        if (rule == std::end(kOptions))
            return "unknown option " + name;
        if (equals != std::string::npos)
            options.emplace_back(rule, word.substr(equals + 1));
        else if (++n < words.size())
            options.emplace_back(rule, words[n]);
        else
            return name + " needs a value";
    }
    if (positional.empty())
        return std::string("no command: boards, write, read, watch, expect or run (qel --help)");
    const auto verb =
        std::ranges::find_if(kVerbs, [&](auto& v) { return positional[0] == v.name; });
    if (verb == std::end(kVerbs))
        return "unknown command '" + positional[0] + "': boards, write, read, watch, expect or run";
    command.verb = verb->verb;
    const auto wanted =
        std::size_t(std::ranges::count_if(verb->numbers, [](auto* n) { return n; }));
    const bool run = verb->verb == Verb::kRun;
    // The command's own name is counted too: write needs 5 words, read 4, run 2 and boards 1.
    if (positional.size() != 1 + (run ? 1 : wanted))
        return std::string(verb->name) + " takes " + verb->usage;
    if (run)
        command.file = positional[1];
    // In the order of the numbers in kVerbs. The ranges there stay within 0xFFFF, so the cast to
    // 16 bits cuts nothing.
    std::uint16_t* fields[] = {&command.board, &command.port, &command.address, &command.word};
    for (std::size_t n = 0; n < wanted; ++n) {
        auto value = Value(*verb->numbers[n], positional[n + 1]);
        if (auto* why = std::get_if<std::string>(&value))
            return *why;
        *fields[n] = std::uint16_t(std::get<std::uint32_t>(value));
    }
    // Taken in the order given, so the last of a repeated option stands.
    for (const auto& [rule, text] : options) {
        if (rule->verb != command.verb)
            return std::string(rule->number->name) + " is not an option of " + verb->name;
        auto value = Value(*rule->number, text);
        if (auto* why = std::get_if<std::string>(&value))
            return *why;
        if (rule->wide)
            command.*(rule->wide) = std::get<std::uint32_t>(value);
        else
            command.*(rule->narrow) = std::uint16_t(std::get<std::uint32_t>(value));
    }
    // VALUE 0x0101 under mask 0x00FF leaves 0x0100, a bit that a masked reading can never have.
    if (command.verb == Verb::kExpect && (command.word & ~command.mask))
        return "VALUE " + positional[4] + " has bits outside the mask: it could never be met";
    return command;
}

} // namespace cli
