/*
 * Reads the text of the boards' settings into BoardConfig values. SettingsTable builds its rows
 * once, each joining a key's name, variable and help to the function that parses it: four rows for
 * the board's own keys and 32 for its addresses. A parse function writes to
 * settings.boards[board], so the vector must have been resized by the table's last function first.
 * It returns an empty string when the value is good, and otherwise the words that say what is
 * wrong with it.
 */
#include "Section.h"

#include "driver/Number.h"

#include <cctype>
#include <deque>
#include <string>
#include <utility>

namespace qelgpio {

namespace {

constexpr std::size_t kWordBits = 16;
constexpr std::uint32_t kLargestOffset = 65535;

template <class T> struct Choice
{
    const char* text;
    T value;
};

// The match is exact, case included, and `into` keeps its value when nothing matches. The list is
// gathered on the way for the message: "on" against kYesNo gives "is not one of yes, no".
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

// Quotes tell a name from an offset in messages: 'LED' but 5.
std::string Described(const LineRef& line)
{
    return line.name.empty() ? std::to_string(line.offset) : "'" + line.name + "'";
}

std::string ReadLines(std::string_view value, std::vector<LineRef>& lines)
{
    for (std::size_t start = 0; start < value.size();) {
        // With no blank left the item ends at the end of the value, and the next start lies past
        // it, which ends the loop. "0-3  LED" yields "0-3", an empty item between the two blanks,
        // which is skipped, and "LED".
        const std::size_t end = std::min(value.find_first_of(" \t", start), value.size());
        const std::string_view item = value.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        // Without a dash the first part is the whole item and the range is one offset long. An
        // item is a name unless both ends read as numbers, so "gpio-5" is kept whole as a name.
        const std::size_t dash = item.find('-');
        const auto first = qel::ParseDecimal(item.substr(0, dash), 0, kLargestOffset);
        const auto last =
            dash == item.npos ? first : qel::ParseDecimal(item.substr(dash + 1), 0, kLargestOffset);
        if (first && last) {
            if (*last < *first)
                return "range " + std::string(item) + " runs backwards";
            // Stops once 17 lines are listed, enough for the check below to refuse the value;
            // "0-65535" thus adds 17 entries, not 65536.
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

// Used for the rows' keys and in messages alike, so that a message names a key as the settings
// spell it, such as port1.receive9.
std::string KeyName(bool send, const Address& address)
{
    return "port" + std::to_string(address.first) + (send ? ".send" : ".receive") +
           std::to_string(address.second);
}

// The address is a template argument because a row passes its parser only the value, the settings
// and the board. Nothing is stored until every check has passed.
template <bool Send, std::uint16_t Port, std::uint16_t Address>
std::string ParseAddress(std::string_view value, Settings& settings, std::size_t board)
{
    BoardConfig& config = settings.boards[board];
    std::vector<LineRef> lines;
    if (std::string why = ReadLines(value, lines); !why.empty())
        return why;
    // A line is one address's: rows are read in order, so those before this
    // one are set already.
    for (const auto* words : {&config.sends, &config.receives}) {
        for (const auto& [address, others] : *words) {
            for (const LineRef& line : lines) {
                for (const LineRef& other : others) {
                    if (other == line)
                        return "line " + Described(line) + " is given for " +
                               KeyName(words == &config.sends, address) + " too";
                }
            }
        }
    }
    (Send ? config.sends : config.receives)[{Port, Address}] = std::move(lines);
    return "";
}

std::string ParseChip(std::string_view value, Settings& settings, std::size_t board)
{
    // The counting key: its reasons name its entry.
    if (value.empty())
        return "a chip '' names no chip (a path, a name such as gpiochip0, or a label)";
    settings.boards[board].chip = value;
    return "";
}

// The field is a template argument, so one function serves the yes-or-no, bias and drive keys; the
// lambdas in MakeRows supply the choices and leave the three arguments a row passes.
template <class T, std::size_t N, T BoardConfig::*Field>
std::string ParseChosen(std::string_view value, const Choice<T> (&choices)[N], Settings& settings,
                        std::size_t board)
{
    return ReadChoice(value, choices, settings.boards[board].*Field);
}

using Scope = qel::Key::Scope;

// Row n of the addresses': port 0's send addresses 0-7, port 1's, then port
// 0's receive addresses 8-15 and port 1's.
template <std::size_t N> constexpr bool kSends = N < 16;
// Row 11 is port 1 (11 / 8) and address 3 (11 % 8), a send; row 20 is port 0 (4 / 8) and address
// 12 (20 % 8 + 8), a receive.
template <std::size_t N> constexpr std::uint16_t kPort = (N % 16) / 8;
template <std::size_t N> constexpr std::uint16_t kAddress = N % 8 + (N < 16 ? 0 : 8);

// ParseAddress needs its port and address at compile time, so the rows come from expanding an
// index sequence, in order, instead of a loop.
template <std::size_t... N>
void AddAddressRows(std::vector<qel::Row<Settings>>& rows, std::index_sequence<N...>)
{
    // The rows' texts, which the rows point into, for as long as they live.
    static std::deque<std::string> texts;
    // Adding at the end of a deque leaves its elements where they are, so the pointers handed out
    // earlier stay valid. A vector would move its strings as it grew, and short ones carry their
    // characters with them.
    const auto kept = [](std::string text) { return texts.emplace_back(std::move(text)).c_str(); };
    const auto add = [&](bool send, Address address, auto parse) {
        std::string key = KeyName(send, address);
        std::string variable = "QEL_GPIO_" + key;
        // Makes QEL_GPIO_PORT0_SEND3 of port0.send3. The cast is there because toupper is
        // undefined for a negative char.
        for (char& c : variable)
            c = c == '.' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
        const std::string what = send ? "outputs" : "inputs";
        rows.push_back({{kept(key), kept(variable), Scope::Section, false, "lines",
                         "up to 16 offsets, ranges of offsets and line names, blank-separated",
                         "none: not on the board",
                         kept("The " + what + " of port " + std::to_string(address.first) +
                              (send ? ", send" : ", receive") + " address " +
                              std::to_string(address.second) + ", bit 0's first.")},
                        parse});
    };
    (add(kSends<N>, {kPort<N>, kAddress<N>}, ParseAddress<kSends<N>, kPort<N>, kAddress<N>>), ...);
}

// The rows: the board's own keys, then one for each address of each port,
// their names and texts made once.
std::vector<qel::Row<Settings>> MakeRows()
{
    std::vector<qel::Row<Settings>> rows = {
        {{"chip", "QEL_GPIO", Scope::Section, true, "chip", "a path, a chip's name or its label",
          "none",
          "The board's GPIO chip, as gpiodetect lists it: /dev/gpiochip2, gpiochip2, or its "
          "label, which survives a renumbering; [gpio] k is board k - 1. The variable lists "
          "them, comma-separated, and set chooses this backend."},
         ParseChip},
        {{"active_low", "QEL_GPIO_ACTIVE_LOW", Scope::Section, false, "name", "yes, no", "no",
          "Whether every line of the board reads and drives inverted."},
         [](std::string_view value, Settings& settings, std::size_t board) {
             return ParseChosen<bool, 2, &BoardConfig::activeLow>(value, kYesNo, settings, board);
         }},
        {{"bias", "QEL_GPIO_BIAS", Scope::Section, false, "name",
          "as-is, pull-up, pull-down, disabled", "as-is", "The bias of the board's inputs."},
         [](std::string_view value, Settings& settings, std::size_t board) {
             return ParseChosen<Bias, 4, &BoardConfig::bias>(value, kBiases, settings, board);
         }},
        {{"drive", "QEL_GPIO_DRIVE", Scope::Section, false, "name",
          "push-pull, open-drain, open-source", "push-pull", "How the board's outputs drive."},
         [](std::string_view value, Settings& settings, std::size_t board) {
             return ParseChosen<Drive, 3, &BoardConfig::drive>(value, kDrives, settings, board);
         }},
    };
    // Two directions, two ports and eight addresses make 32 rows.
    AddAddressRows(rows, std::make_index_sequence<32>{});
    return rows;
}

} // namespace

const qel::Table<Settings>& SettingsTable()
{
    // Built at the first call and kept to the end of the program; the rows come first because the
    // table is made from them.
    static const std::vector<qel::Row<Settings>> kRows = MakeRows();
    // Boards added by the resize start with BoardConfig's defaults, which hold for each key that
    // is not given.
    static const qel::Table<Settings> kTable{
        "gpio", "gpio", kRows,
        [](Settings& settings, std::size_t boards) { settings.boards.resize(boards); }};
    return kTable;
}

} // namespace qelgpio
