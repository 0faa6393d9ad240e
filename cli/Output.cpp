/*
 * Formats results, as text or as JSON objects put together by hand, and sends failures to the
 * error sink. Object starts a JSON object and leaves it open; each caller appends its own fields
 * with Field and then the closing brace. At sets the place that later lines and objects carry, so
 * it has to be called before the command it describes.
 */
#include "Output.h"

#include "StatusName.h"

#include <ostream>

namespace cli {

namespace {

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and be taken for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += {'\\', c};
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            quoted += {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            quoted += c;
        }
    }
    return quoted += '"';
}

// The value must already be JSON, so a string goes through Quoted first. The leading comma means a
// field can only follow another member.
std::string Field(std::string_view name, std::string_view json)
{
    return "," + Quoted(name) + ":" + std::string(json);
}

std::string Number(unsigned value)
{
    return std::to_string(value);
}

// The word as text ("0x00FF 0b0000000011111111", both as WORD takes them)
// and as JSON fields.
std::string WordText(std::uint16_t word)
{
    return Hex(word) + " 0b" + Bits(word);
}
std::string WordFields(std::uint16_t word)
{
    return Field("word", Number(word)) + Field("hex", Quoted(Hex(word))) +
           Field("bits", Quoted(Bits(word)));
}

// "read board 0 port 0 ra 8", as a failure's line names the command.
std::string Describe(const Command& command)
{
    std::string text(Name(command.verb));
    const auto add = [&](const char* name, unsigned value) {
        text.append(" ").append(name).append(" ").append(Number(value));
    };
    switch (command.verb) {
    case Verb::kWrite:
        add("board", command.board), add("port", command.port), add("sa", command.address);
        return text + " word " + Hex(command.word);
    case Verb::kRead:
    case Verb::kWatch:
    case Verb::kExpect:
        add("board", command.board), add("port", command.port), add("ra", command.address);
        return text;
    case Verb::kRun:
        return text + " " + command.file;
    default:
        return text;
    }
}

} // namespace

std::string Hex(std::uint16_t word)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    // Takes four bits at a time from the top, always four digits: 0x00FF gives 0, 0, F, F.
    for (int shift = 12; shift >= 0; shift -= 4)
        hex += kDigits[(word >> shift) & 0xF];
    return hex;
}

std::string Bits(std::uint16_t word)
{
    std::string bits;
    for (int n = 15; n >= 0; --n)
        bits += (word >> n) & 1 ? '1' : '0';
    return bits;
}

std::string Output::Place() const
{
    return line_ ? file_ + ":" + Number(unsigned(line_)) + ": " : std::string();
}

std::string Output::Object(const Command& command) const
{
    std::string object = "{";
    // The line goes first and brings its own comma, because "command" is added without one.
    if (line_)
        object += Quoted("line") + ":" + Number(unsigned(line_)) + ",";
    object += Quoted("command") + ":" + Quoted(Name(command.verb));
    switch (command.verb) {
    case Verb::kWrite:
        return object + Field("board", Number(command.board)) +
               Field("port", Number(command.port)) + Field("sa", Number(command.address)) +
               Field("word", Number(command.word));
    case Verb::kRead:
    case Verb::kWatch:
    case Verb::kExpect:
        return object + Field("board", Number(command.board)) +
               Field("port", Number(command.port)) + Field("ra", Number(command.address));
    // Needed when the driver does not open for a run file, as that failure names the run itself.
    case Verb::kRun:
        return object + Field("file", Quoted(command.file));
    default:
        return object;
    }
}

void Output::Print(const std::string& line)
{
    out_ << line << '\n';
    out_.flush();
}

void Output::Boards(const Command& command, std::uint16_t count)
{
    Print(command.json ? Object(command) + Field("boards", Number(count)) + "}" : Number(count));
}

void Output::Written(const Command& command)
{
    // As text, a write that succeeds prints nothing.
    if (command.json)
        Print(Object(command) + "}");
}

void Output::Word(const Command& command, std::uint16_t word)
{
    Print(command.json ? Object(command) + WordFields(word) + "}" : WordText(word));
}

void Output::Change(const Command& command, std::uint16_t word, std::string_view time)
{
    Print(command.json ? Object(command) + Field("time", Quoted(time)) + WordFields(word) + "}"
                       : std::string(time) + " " + WordText(word));
}

void Output::Expected(const Command& command, std::uint16_t last, bool met)
{
    // JSON gives an object whether met or not. Text prints the last word only when it was not met,
    // so success is silent.
    if (command.json)
        Print(Object(command) + Field("value", Number(command.word)) +
              Field("mask", Number(command.mask)) + Field("met", met ? "true" : "false") +
              WordFields(last) + "}");
    else if (!met)
        Print(WordText(last));
    // Goes to the sink in both forms, in addition to what was printed above.
    if (!met)
        errors_(Place() + Describe(command) + ": saw " + Hex(last) + " under mask " +
                Hex(command.mask) + ", not " + Hex(command.word) + ", within " +
                Number(command.withinMs) + " ms");
}

void Output::Failed(const Command& command, std::string_view why,
                    std::optional<std::uint16_t> status)
{
    // Kept without the place, because the JSON object below reuses it as "error" and has the line
    // number in a member of its own.
    std::string line = Describe(command) + ": " + std::string(why);
    if (status)
        line += ": " + StatusText(*status);
    errors_(Place() + line);
    if (!command.json)
        return;
    std::string object = Object(command) + Field("error", Quoted(line));
    if (status) {
        object += Field("status", Number(*status));
        // A number with no known name leaves the member out rather than giving an empty one.
        if (const auto name = StatusName(*status); !name.empty())
            object += Field("status_name", Quoted(name));
    }
    Print(object + "}");
}

void Output::Usage(std::string_view why)
{
    errors_(Place() + std::string(why));
}

} // namespace cli
