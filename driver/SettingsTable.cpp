/*
 * Takes a backend's values from the environment and the settings file through its table's parsers
 * and stops at the first mistake. Walk goes in a fixed order: Driver keys, the number of boards,
 * room for them, then the Section keys board by board, so that a parser can build on what earlier
 * ones set. A variable that is set hides the file's value for its key, which is then not parsed.
 * Walk stores no setting itself: it returns nothing on success, else the log prefix and the line.
 */
#include "SettingsTable.h"

#include "SettingsFile.h"

namespace qel {

namespace {

// Board numbers are 16-bit words.
constexpr std::size_t kMostBoards = 0xFFFF;

// A variable's comma-separated list, entry by entry.
std::vector<std::string_view> Entries(std::string_view list)
{
    // The entries are views into the list's own text, which must stay in place as long as they are
    // used.
    std::vector<std::string_view> entries;
    // The bound is <=, so that the text after the last comma counts even when empty: "a,,b" gives
    // "a", "" and "b", "a," gives "a" and "", and an empty list gives one empty entry, not none.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// "2 modules", "1 module": a count of sections of `kind`.
std::string Count(std::size_t n, const char* kind)
{
    return std::to_string(n) + " " + kind + (n == 1 ? "" : "s");
}

std::string Quoted(std::string_view name, std::string_view value)
{
    return std::string(name) + "='" + std::string(value) + "': ";
}

} // namespace

// The pointer is to the table's own row, so Walk can tell the counting key by comparing addresses.
const Key* KeySet::Counting() const
{
    for (const Key* key : keys) {
        if (key->counts)
            return key;
    }
    return nullptr;
}

std::optional<Failure> Walk(const KeySet& keys, const SettingsFile& file,
                            const Environment& environment, const Parsers& parsers)
{
    const auto fromFile = [&](const Given& given, std::size_t row, std::size_t board,
                              const char* kind) -> std::optional<Failure> {
        const Key& key = *keys.keys[row];
        std::string why = given.value.empty() && key.ifEmpty != nullptr
                              ? key.ifEmpty
                              : parsers.parse(row, given.value, board);
        if (why.empty())
            return std::nullopt;
        return Failure{"settings",
                       file.Where(given, kind, board) + Quoted(key.key, given.value) + why};
    };
    const auto fromVariable = [&](const Key& key, const char* value,
                                  const std::string& why) -> std::optional<Failure> {
        if (why.empty())
            return std::nullopt;
        return Failure{keys.backend, Quoted(key.variable, value) + why};
    };

    for (std::size_t row = 0; row < keys.keys.size(); ++row) {
        const Key& key = *keys.keys[row];
        if (key.scope != Key::Scope::Driver)
            continue;
        // The test is for null, not for empty: a variable set to nothing still hides the file's
        // key, and its empty value goes to the parser.
        if (const char* value = environment(key.variable)) {
            if (auto failure = fromVariable(key, value, parsers.parse(row, value, 0)))
                return failure;
        } else if (const Given* given = file.Driver(key.key)) {
            if (auto failure = fromFile(*given, row, 0, nullptr))
                return failure;
        }
    }
    if (keys.section == nullptr)
        return std::nullopt;

    // How many boards: the counting key's list when its variable is set,
    // else the file's sections.
    const Key* counting = keys.Counting();
    const char* countingList = counting != nullptr ? environment(counting->variable) : nullptr;
    const std::size_t sections = file.Sections(keys.section);
    std::size_t boards = sections;
    if (countingList != nullptr) {
        // An empty list means no boards, though Entries would make one entry of it. Empty entries
        // within a list do count: "a,,b" is three boards.
        boards = *countingList == '\0' ? 0 : Entries(countingList).size();
        if (boards > kMostBoards)
            return fromVariable(*counting, countingList,
                                "more than 65535 " + std::string(keys.section) + "s");
    } else if (boards > kMostBoards) {
        return Failure{"settings", file.Path() + ": more than 65535 [" + std::string(keys.section) +
                                       "] sections"};
    }
    // This comes before the first Section key, whose parser writes into its board's part, and
    // after the limit checks, so room is asked for 65535 boards at most.
    parsers.boards(boards);

    // Each Section key's list from the environment, where its variable is set.
    std::vector<std::optional<std::vector<std::string_view>>> lists(keys.keys.size());
    for (std::size_t row = 0; row < keys.keys.size(); ++row) {
        const Key& key = *keys.keys[row];
        if (key.scope != Key::Scope::Section)
            continue;
        const char* list = environment(key.variable);
        // With no boards the counting list has no entry to parse; left unset, it cannot hand the
        // parser an empty one for a section of the file.
        if (list == nullptr || (&key == counting && boards == 0))
            continue;
        lists[row] = Entries(list);
        // A variable set to nothing is one empty entry, which would be too many for 0 boards, so
        // it is let through. Fewer entries than boards are fine.
        if (lists[row]->size() > boards && *list != '\0')
            return fromVariable(key, list, "more entries than the " + Count(boards, keys.section));
    }

    // The loop also visits the file's sections beyond the last board: with one board listed and
    // two sections, board 1 is reached and its keys can be reported.
    for (std::size_t board = 0; board < std::max(boards, sections); ++board) {
        for (std::size_t row = 0; row < keys.keys.size(); ++row) {
            const Key& key = *keys.keys[row];
            if (key.scope != Key::Scope::Section)
                continue;
            if (lists[row]) {
                // The variable wins over every section's key.
                if (board >= lists[row]->size())
                    continue;
                const std::string_view entry = (*lists[row])[board];
                // The counting key has no default, so its empty entry still goes to the parser.
                if (entry.empty() && &key != counting)
                    continue;
                const char* list = environment(key.variable);
                std::string why = parsers.parse(row, entry, board);
                if (!why.empty() && &key != counting)
                    why = "entry " + std::to_string(board + 1) + " '" + std::string(entry) + "' " +
                          why;
                if (auto failure = fromVariable(key, list, why))
                    return failure;
                continue;
            }
            // This is reached when the counting variable is set but empty: the file's values for
            // that key stay hidden then too.
            if (countingList != nullptr && &key == counting)
                continue;
            const Given* given = file.InSection(keys.section, board, key.key);
            if (given == nullptr)
                continue;
            // There are more sections than boards only when the counting variable gave the count,
            // so counting is not null here.
            if (board >= boards)
                return Failure{"settings", file.Where(*given, keys.section, board) +
                                               Quoted(key.key, given->value) + counting->variable +
                                               " lists " + Count(boards, keys.section) +
                                               ", so there is no board " + std::to_string(board)};
            if (auto failure = fromFile(*given, row, board, keys.section))
                return failure;
        }
    }
    return std::nullopt;
}

} // namespace qel
