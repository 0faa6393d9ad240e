#include "Section.h"

#include "driver/Number.h"

#include <map>

namespace qelgpio {

namespace {

constexpr std::size_t kWordBits = 16;
constexpr std::uint32_t kLargestOffset = 65535;

template <class T> struct Choice
{
    const char* text;
    T value;
};

template <class T, std::size_t N>
std::string ReadChoice(std::string_view value, const Choice<T> (&choices)[N], T& into)
{
    std::string list;
    for (const Choice<T>& choice : choices) {
        if (value == choice.text) {
            into = choice.value;
            return "";
        }
        list += std::string(list.empty() ? "" : ", ") + choice.text;
    }
    return "is not one of " + list;
}

constexpr Choice<bool> kYesNo[] = {{"yes", true}, {"no", false}};
constexpr Choice<Bias> kBiases[] = {{"as-is", Bias::AsIs},
                                    {"pull-up", Bias::PullUp},
                                    {"pull-down", Bias::PullDown},
                                    {"disabled", Bias::Disabled}};
constexpr Choice<Drive> kDrives[] = {{"push-pull", Drive::PushPull},
                                     {"open-drain", Drive::OpenDrain},
                                     {"open-source", Drive::OpenSource}};

// The section's keys but the addresses': each reads its value into the board.
struct Key
{
    const char* name;
    std::string (*read)(std::string_view value, BoardConfig& board);
};
constexpr Key kKeys[] = {
    {"chip",
     [](std::string_view value, BoardConfig& board) -> std::string {
         if (value.empty())
             return "names no chip (a path, a name such as gpiochip0, or a label)";
         board.chip = value;
         return "";
     }},
    {"active_low", [](std::string_view value,
                      BoardConfig& board) { return ReadChoice(value, kYesNo, board.activeLow); }},
    {"bias", [](std::string_view value,
                BoardConfig& board) { return ReadChoice(value, kBiases, board.bias); }},
    {"drive", [](std::string_view value,
                 BoardConfig& board) { return ReadChoice(value, kDrives, board.drive); }},
};

/// portP.sendA or portP.receiveA: whether it sends, and its address.
struct AddressKey
{
    bool send;
    Address address;
};

std::optional<AddressKey> ReadAddressKey(std::string_view key)
{
    if (!key.starts_with("port") || key.size() < 6 || key[5] != '.')
        return std::nullopt;
    const auto port = qel::ParseDecimal(key.substr(4, 1), 0, 1);
    std::string_view rest = key.substr(6);
    const bool send = rest.starts_with("send");
    if (!send && !rest.starts_with("receive"))
        return std::nullopt;
    rest.remove_prefix(send ? 4 : 7);
    const auto address = send ? qel::ParseDecimal(rest, 0, 7) : qel::ParseDecimal(rest, 8, 15);
    if (!port || !address)
        return std::nullopt;
    return AddressKey{send, {std::uint16_t(*port), std::uint16_t(*address)}};
}

std::string Described(const LineRef& line)
{
    return line.name.empty() ? std::to_string(line.offset) : "'" + line.name + "'";
}

std::string ReadLines(std::string_view value, std::vector<LineRef>& lines)
{
    for (std::size_t start = 0; start < value.size();) {
        const std::size_t end = std::min(value.find_first_of(" \t,", start), value.size());
        const std::string_view item = value.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t dash = item.find('-');
        const auto first = qel::ParseDecimal(item.substr(0, dash), 0, kLargestOffset);
        const auto last =
            dash == item.npos ? first : qel::ParseDecimal(item.substr(dash + 1), 0, kLargestOffset);
        if (first && last) {
            if (*last < *first)
                return "range " + std::string(item) + " runs backwards";
            for (std::uint32_t offset = *first; offset <= *last && lines.size() <= kWordBits;
                 ++offset)
                lines.push_back({"", offset});
        } else {
            lines.push_back({std::string(item), 0});
        }
        if (lines.size() > kWordBits)
            return "lists more than 16 lines, the bits of a word";
    }
    if (lines.empty())
        return "lists no line (offsets such as 0-15, or the lines' names)";
    for (std::size_t n = 0; n < lines.size(); ++n) {
        for (std::size_t m = 0; m < n; ++m) {
            if (lines[m] == lines[n])
                return "names line " + Described(lines[n]) + " twice";
        }
    }
    return "";
}

std::string AddressName(bool send, const Address& address)
{
    return "port" + std::to_string(address.first) + (send ? ".send" : ".receive") +
           std::to_string(address.second);
}

} // namespace

ReadBoard ReadSection(const std::vector<Entry>& entries, const std::string& path, unsigned line)
{
    const auto fail = [&](unsigned at, const std::string& why) {
        return ReadBoard{std::nullopt, path + ":" + std::to_string(at) + ": " + why};
    };
    BoardConfig board;
    std::map<std::string, unsigned, std::less<>> given;
    // Every line of the board, and the key and line it was given on.
    std::vector<std::pair<LineRef, const Entry*>> used;
    for (const Entry& entry : entries) {
        const std::string said = entry.key + "='" + entry.value + "': ";
        if (const auto twice = given.find(entry.key); twice != given.end())
            return fail(entry.line,
                        said + "given twice (first on line " + std::to_string(twice->second) + ")");
        given.emplace(entry.key, entry.line);
        std::string why;
        const Key* key = nullptr;
        for (const Key& row : kKeys) {
            if (entry.key == row.name)
                key = &row;
        }
        if (key != nullptr) {
            why = key->read(entry.value, board);
        } else if (const auto address = ReadAddressKey(entry.key)) {
            auto& words = address->send ? board.sends : board.receives;
            std::vector<LineRef>& lines = words[address->address];
            why = ReadLines(entry.value, lines);
            for (const LineRef& ref : lines) {
                for (const auto& [other, where] : used) {
                    if (why.empty() && other == ref)
                        why = "line " + Described(ref) + " is given on line " +
                              std::to_string(where->line) + " too, for " + where->key;
                }
            }
            for (const LineRef& ref : lines)
                used.emplace_back(ref, &entry);
        } else {
            return fail(entry.line, "unknown key '" + entry.key +
                                        "' in [gpio] (chip, active_low, bias, drive, "
                                        "port0.send0 to port1.send7, port0.receive8 to "
                                        "port1.receive15)");
        }
        if (!why.empty())
            return fail(entry.line, said + why);
    }
    if (board.chip.empty())
        return fail(line, "chip: missing from this [gpio]");
    if (board.sends.empty() && board.receives.empty())
        return fail(line, "this [gpio] gives no address's lines (" + AddressName(true, {0, 0}) +
                              " = 0-15, say)");
    return {std::move(board), {}};
}

} // namespace qelgpio
