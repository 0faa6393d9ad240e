// The settings tables (driver/SettingsTable.h) over two backends of the
// test's own, each with a section kind, as a new backend would add one: which
// value wins, how lists and sections make boards, and the one line each
// mistake costs, naming the file's line and section or the variable.
#include "driver/Number.h"
#include "driver/SettingsFile.h"
#include "driver/SettingsTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Scope = qel::Key::Scope;

// A relay backend: a level for all, a pin and a speed for each relay.
struct Relays
{
    // The value kept when neither the file nor QEL_RELAY_LEVEL gives one; it is also the speed of
    // a relay that has none of its own.
    unsigned level = 1;
    std::vector<unsigned> pins;
    std::vector<unsigned> speeds;
};

// Returns an empty string on success and otherwise a reason worded to follow the quoted value. On
// failure `into` keeps what it held, since it is assigned only after the check. Max is inclusive:
// Number<9> takes "9" and turns "10" into "is not a number from 0 to 9".
template <unsigned Max> std::string Number(std::string_view value, unsigned& into)
{
    const auto number = qel::ParseDecimal(value, 0, Max);
    if (!number)
        return "is not a number from 0 to " + std::to_string(Max);
    into = *number;
    return "";
}

const qel::Row<Relays> kRelayRows[] = {
    {{"pin", "QEL_RELAY", Scope::Section, true, "", "", "", ""},
     [](std::string_view value, Relays& relays, std::size_t board) -> std::string {
         // A counting key's reason names its entry itself.
         const std::string why = Number<63>(value, relays.pins[board]);
         return why.empty() ? "" : "pin '" + std::string(value) + "' " + why;
     }},
    {{"level", "QEL_RELAY_LEVEL", Scope::Driver, false, "", "", "", ""},
     [](std::string_view value, Relays& relays, std::size_t) {
         // The level belongs to the whole driver, so the board index is left unnamed.
         return Number<3>(value, relays.level);
     }},
    {{"speed", "QEL_RELAY_SPEED", Scope::Section, false, "", "", "", "", "is empty"},
     [](std::string_view value, Relays& relays, std::size_t board) {
         // The row's last string, "is empty", is the reason expected for `speed =` in the file, in
         // place of the range message. An empty entry in a list is no mistake: the board keeps its
         // default.
         return Number<9>(value, relays.speeds[board]);
     }},
};
// The callback sizes both vectors to the number of boards. The section rows index them without a
// bounds check, so it has to run before any of those rows.
const qel::Table<Relays> kRelays{"relay", "relay", kRelayRows,
                                 [](Relays& relays, std::size_t boards) {
                                     relays.pins.resize(boards);
                                     // Speeds start at the level, so the level must be final by
                                     // now: with `level = 2` a relay without a speed gets 2, not
                                     // 1.
                                     relays.speeds.assign(boards, relays.level);
                                 }};

// A second kind beside it, whose keys the first never sees.
struct Lamps
{
    std::vector<unsigned> lamps;
};
const qel::Row<Lamps> kLampRows[] = {
    {{"lamp", "QEL_LAMP", Scope::Section, true, "", "", "", ""},
     [](std::string_view value, Lamps& lamps, std::size_t board) {
         return Number<9>(value, lamps.lamps[board]);
     }},
};
const qel::Table<Lamps> kLamps{"lamp", "lamp", kLampRows, [](Lamps& lamps, std::size_t boards) {
                                   lamps.lamps.resize(boards);
                               }};

// The order shows in messages: an unknown section is answered with "the sections are [relay] and
// [lamp]".
const qel::KeySet kBoth[] = {qel::KeysOf(kRelays), qel::KeysOf(kLamps)};

using Variables = std::map<std::string, std::string>;

// One row for both value tests. A good case fills in the settings and leaves prefix and line
// empty; a failing one does the reverse.
struct Case
{
    const char* what;
    std::string file;
    Variables vars;
    // What the relays' settings are, or the failure's prefix and line.
    std::vector<unsigned> pins, speeds;
    // Equals the default in Relays, so cases that never set a level can leave it out.
    unsigned level = 1;
    std::string prefix = "", line = "";
};

// Works in two stages. A mistake in the file's shape lands in `error` with an empty result; a bad
// value comes back in the result's `failure`. Callers check `error` first to tell them apart.
qel::Parsed<Relays> Read(const Case& c, std::string& error)
{
    // Both kinds are passed although only relays are parsed afterwards, so that a [lamp] section
    // is accepted.
    const qel::ReadSettings read = qel::ParseSettingsFile(c.file, "f.conf", kBoth);
    if (!read.file) {
        error = read.error;
        return {};
    }
    // Stands in for the environment. An unset variable must give nullptr and not "", because the
    // two differ: QEL_RELAY set to "" means no boards even when the file has a [relay]. The
    // pointer stays valid because the map belongs to the case.
    return qel::Parse(kRelays, *read.file, [&](const char* name) -> const char* {
        const auto value = c.vars.find(name);
        return value == c.vars.end() ? nullptr : value->second.c_str();
    });
}

TEST(SettingsTableTest, EachValueComesFromItsVariableOrItsSection)
{
    // The first [relay] has no speed, so it shows the default, and the [lamp] between must not
    // count as a board.
    const std::string two = "level = 2\n[relay]\npin = 4\n[lamp]\nlamp = 1\n[relay]\npin = 5\n"
                            "speed = 9\n";
    // With QEL_RELAY at "1,2,3" over the two sections, the list replaces the pins, board 1 keeps
    // its section's speed 9, and board 2, which has no section, falls back to level 2.
    const Case cases[] = {
        {"no file, no variables: no relays", "", {}, {}, {}},
        {"each [relay] a board, sections of another kind between", two, {}, {4, 5}, {2, 9}, 2},
        {"the driver's key from its variable", two, {{"QEL_RELAY_LEVEL", "3"}}, {4, 5}, {3, 9}, 3},
        {"the counting variable's list gives the boards",
         two,
         {{"QEL_RELAY", "1,2,3"}},
         {1, 2, 3},
         {2, 9, 2},
         2},
        {"an empty counting list: no boards", "[relay]\npin = 4\n", {{"QEL_RELAY", ""}}, {}, {}},
        {"a list over every section's key, an empty entry the default",
         two,
         {{"QEL_RELAY_SPEED", ",7"}},
         {4, 5},
         {2, 7},
         2},
        {"a short list: the rest the default", two, {{"QEL_RELAY_SPEED", "0"}}, {4, 5}, {0, 2}, 2},
        {"lists without a file",
         "",
         {{"QEL_RELAY", "8,9"}, {"QEL_RELAY_SPEED", "1,"}},
         {8, 9},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto parsed = Read(c, error);
        ASSERT_EQ(error, "");
        // Must be an ASSERT, as the lines below dereference the settings.
        ASSERT_TRUE(parsed.settings) << parsed.failure.line;
        EXPECT_EQ(parsed.settings->pins, c.pins);
        EXPECT_EQ(parsed.settings->speeds, c.speeds);
        EXPECT_EQ(parsed.settings->level, c.level);
    }
}

TEST(SettingsTableTest, EachMistakeIsOneLineNamingWhereItWasMade)
{
    const std::string two = "[relay]\npin = 4\n[relay]\npin = 5\nspeed = 9\n";
    // Messages count sections from 1 and boards from 0, hence "[relay] 2 (board 1)". The prefix is
    // "settings" for a mistake in the file and "relay" for one in a variable.
    const Case cases[] = {
        {"a value in the file, with its section as counted",
         "[relay]\npin = 4\n[relay]\npin = 5\nspeed = 10\n",
         {},
         {},
         {},
         1,
         "settings",
         "f.conf:5: [relay] 2 (board 1): speed='10': is not a number from 0 to 9"},
        {"an empty value, with the key's own reason",
         "[relay]\npin = 4\nspeed =\n",
         {},
         {},
         {},
         1,
         "settings",
         "f.conf:3: [relay] 1 (board 0): speed='': is empty"},
        {"a driver key in the file",
         "level = 4\n",
         {},
         {},
         {},
         1,
         "settings",
         "f.conf:1: level='4': is not a number from 0 to 3"},
        {"a driver variable",
         "",
         {{"QEL_RELAY_LEVEL", "x"}},
         {},
         {},
         1,
         "relay",
         "QEL_RELAY_LEVEL='x': is not a number from 0 to 3"},
        {"an entry of a list",
         two,
         {{"QEL_RELAY_SPEED", ",x"}},
         {},
         {},
         1,
         "relay",
         "QEL_RELAY_SPEED=',x': entry 2 'x' is not a number from 0 to 9"},
        {"a counting list's entry names itself",
         "",
         {{"QEL_RELAY", "4,x"}},
         {},
         {},
         1,
         "relay",
         "QEL_RELAY='4,x': pin 'x' is not a number from 0 to 63"},
        {"a list longer than the boards",
         two,
         {{"QEL_RELAY_SPEED", "1,2,3"}},
         {},
         {},
         1,
         "relay",
         "QEL_RELAY_SPEED='1,2,3': more entries than the 2 relays"},
        {"a section's key past the counting list's boards",
         two,
         {{"QEL_RELAY", "4"}},
         {},
         {},
         1,
         "settings",
         "f.conf:5: [relay] 2 (board 1): speed='9': QEL_RELAY lists 1 relay, so there is no "
         "board 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto parsed = Read(c, error);
        ASSERT_EQ(error, "");
        EXPECT_FALSE(parsed.settings);
        EXPECT_EQ(parsed.failure.prefix, c.prefix);
        EXPECT_EQ(parsed.failure.line, c.line);
    }
}

// These mistakes stop ParseSettingsFile itself, before any variable or value is looked at.
TEST(SettingsTableTest, TheFilesShapeIsCheckedAgainstEveryKind)
{
    // Sections are numbered within their own kind, and a missing key is reported at its section's
    // header line. The last case also shows that blanks and tabs around a key do not make it a
    // different one.
    const struct
    {
        std::string file;
        std::string error;
    } cases[] = {
        {"[relays]\n",
         "f.conf:1: unknown section '[relays]' (the sections are [relay] and [lamp])"},
        {"[relay]\npin = 1\nlamp = 2\n",
         "f.conf:3: [relay] 1 (board 0): lamp='2': belongs in a [lamp] section"},
        {"[lamp]\nlamp = 1\nlevel = 2\n",
         "f.conf:3: [lamp] 1 (board 0): level='2': belongs before the first [lamp]"},
        {"speed = 1\n", "f.conf:1: speed='1': belongs in a [relay] section"},
        {"[lamp]\nlamp = 1\n[lamp]\n[relay]\npin = 2\n",
         "f.conf:3: [lamp] 2 (board 1): lamp: missing from this [lamp]"},
        {"[relay]\npin = 1\n\t pin\t= 2\n",
         "f.conf:3: [relay] 1 (board 0): pin='2': given twice (first on line 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const qel::ReadSettings read = qel::ParseSettingsFile(c.file, "f.conf", kBoth);
        EXPECT_FALSE(read.file);
        EXPECT_EQ(read.error, c.error);
    }
}

} // namespace
