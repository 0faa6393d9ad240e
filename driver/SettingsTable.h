// Settings as data: each backend declares its keys in one table, and that
// table alone drives the parsing of the settings file (SettingsFile.h) and of
// the environment, every message about a malformed value, and the settings
// reference (docs/settings.md and the man page's variables, which
// tests/driver/settings/settings_reference.cpp writes from the tables and its test
// checks against them). The backend then opens with its
// settings as a value of its own type; nothing global, no text in between.
//
// A key is given either as a variable of the environment or as a key of the
// settings file; a variable that is set wins over its key. A Driver key is
// one value, given before the first section of the file. A Section key is
// given in each section of its backend's kind ("[module]" for Modbus), the
// k-th section being board k - 1; its variable is a comma-separated list with
// one entry per board (an empty entry, or one left out at the end, is the
// default). The one Section key marked `counts` must be in every section, and
// its variable's list, when set, says how many boards there are.
//
// A mistake is one line naming where it was made: for the file,
//   PATH:LINE: key='value': why
//   PATH:LINE: [module] 2 (board 1): key='value': why
// (logged as qel-settings), and for the environment
//   VARIABLE='value': why
//   VARIABLE='list': entry 2 'value' why
// (logged as qel-<backend>). A counting key's reasons name their entry
// themselves, so its list's lines leave "entry N" out.
//
// Adding a key: a row in the backend's table, its parser, its test; then
// `settings_reference SOURCE_DIR --write` rewrites the reference. Adding a
// backend with a section kind of its own ("[gpio]", say): its settings type;
// a Table naming the backend, the section kind (without brackets), its rows
// and the function that sizes the per-board parts; an Open taking the parsed
// settings; and one row, Kind(table, Open), in Backends.cpp. The file reader
// learns the new kind from the table; nothing here or in another backend
// changes.
#pragma once

#include "driver/Backend.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class SettingsFile;

/// How the settings read the environment: getenv, or a test's own.
using Environment = std::function<const char*(const char*)>;

/// One key, as the file reader, the messages and the reference know it.
struct Key
{
    enum class Scope { Driver, Section };
    const char* key;      // in the file
    const char* variable; // in the environment
    Scope scope;
    bool counts; // a Section key in every section, whose list gives the boards
    // The reference's columns: what the value is, the values taken, the
    // default, and one line on what it does.
    const char* type;
    const char* range;
    const char* fallback;
    const char* line;
    /// Why, when the file gives the key an empty value; nullptr: the parser
    /// is asked, as for every value from the environment.
    const char* ifEmpty = nullptr;
};

/// One key of a backend whose settings are `Settings`, and how a value of it
/// goes into them: `parse` sets what `value` says (into board `board`'s part
/// for a Section key) and returns why it is malformed, or "". Driver keys are
/// parsed before Section keys, and board k's before board k + 1's, so a
/// parser may look at what those set.
template <class Settings> struct Row : Key
{
    std::string (*parse)(std::string_view value, Settings& settings, std::size_t board);
};

/// A backend's keys.
template <class Settings> struct Table
{
    const char* backend; // its messages' prefix, qel-<backend>
    const char* section; // its sections' kind in the file, or nullptr for none
    std::span<const Row<Settings>> rows;
    /// Makes room for `boards` boards, each with its defaults; called once
    /// the Driver keys are parsed, when `section` is set.
    void (*boards)(Settings& settings, std::size_t boards) = nullptr;
};

/// Which keys a backend has, whatever its settings' type: what the file
/// reader and the reference need.
struct KeySet
{
    const char* backend;
    const char* section;
    std::vector<const Key*> keys;
    /// The counting key, or nullptr.
    const Key* Counting() const;
};

template <class Settings> KeySet KeysOf(const Table<Settings>& table)
{
    KeySet set{table.backend, table.section, {}};
    for (const Row<Settings>& row : table.rows)
        set.keys.push_back(&row);
    return set;
}

/// The one line a malformed setting costs, and the prefix it is logged under.
struct Failure
{
    std::string prefix;
    std::string line;
};

/// What Walk asks of a table's rows, whatever the settings' type: parse row
/// `row`'s `value` for `board`, or make room for `boards` boards.
struct Parsers
{
    std::function<std::string(std::size_t row, std::string_view value, std::size_t board)> parse;
    std::function<void(std::size_t boards)> boards;
};

/// Takes every value `keys` has in `environment` and in `file` through the
/// parsers, as the header describes; returns the first failure.
std::optional<Failure> Walk(const KeySet& keys, const SettingsFile& file,
                            const Environment& environment, const Parsers& parsers);

/// A backend's settings, or the line that says why there are none.
template <class Settings> struct Parsed
{
    std::optional<Settings> settings;
    Failure failure;
};

template <class Settings>
Parsed<Settings> Parse(const Table<Settings>& table, const SettingsFile& file,
                       const Environment& environment)
{
    Settings settings{};
    const Parsers parsers{[&](std::size_t row, std::string_view value, std::size_t board) {
                              return table.rows[row].parse(value, settings, board);
                          },
                          [&](std::size_t boards) {
                              if (table.boards != nullptr)
                                  table.boards(settings, boards);
                          }};
    if (auto failure = Walk(KeysOf(table), file, environment, parsers))
        return {std::nullopt, std::move(*failure)};
    return {std::move(settings), {}};
}

/// A backend as the dispatch knows it: its keys, how its settings are
/// checked, and how it opens with what they say.
struct BackendKind
{
    KeySet keys;
    std::function<std::optional<Failure>(const SettingsFile&, const Environment&)> check;
    /// Parses the settings and opens; on a malformed setting, kBadSetting
    /// and `failure` filled in.
    std::function<Opened(const SettingsFile&, const Environment&, std::uint16_t* totalBoard,
                         Failure& failure)>
        open;
};

template <class Settings>
BackendKind Kind(const Table<Settings>& table,
                 Opened (*open)(const Settings& settings, std::uint16_t* totalBoard))
{
    const auto check = [&table](const SettingsFile& file,
                                const Environment& environment) -> std::optional<Failure> {
        Parsed<Settings> parsed = Parse(table, file, environment);
        if (parsed.settings)
            return std::nullopt;
        return std::move(parsed.failure);
    };
    return {KeysOf(table), check,
            [&table, open](const SettingsFile& file, const Environment& environment,
                           std::uint16_t* totalBoard, Failure& failure) {
                Parsed<Settings> parsed = Parse(table, file, environment);
                if (!parsed.settings) {
                    failure = std::move(parsed.failure);
                    return Opened{kBadSetting, nullptr};
                }
                return open(*parsed.settings, totalBoard);
            }};
}

} // namespace qel
