// libqel.so's settings file: where it is looked for, what each key means
// beside the variable of the same meaning, and the one line a malformed file
// gets. The search is driven by an environment of the test's own; the rest
// goes through libqel.so with QEL_CONFIG naming the test's file.
#include "driver/QEL.h"
#include "driver/SettingsFile.h"
#include "driver/Status.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One key is enough to tell the files apart.
constexpr qel::Key kBoards[] = {
    {"sim_boards", "QEL_SIM_BOARDS", qel::Key::Scope::Driver, false,
     [](std::string_view) { return std::string(); }},
};

// Each row writes its files, runs the search with a made-up environment and removes the files
// again. Every row's file holds its own path as the value of sim_boards, so the test can check
// both the path reported and that the contents came from there.
TEST(SettingsFileTest, TheSearchTakesTheFirstFileInItsOrder)
{
    const TempDir dir;
    const std::string home = (dir.Path() / "home").string();
    const std::string config = (dir.Path() / "config").string();
    const std::string a = (dir.Path() / "a").string();
    const std::string b = (dir.Path() / "b").string();
    // Written once and not in any row's file list, so it is on disk for all the rows. Only the row
    // that sets QEL_CONFIG expects it to be found.
    const std::string named = dir.Write("named.conf", "sim_boards = named\n");
    // In the row with "a::" + b, the search has to pass over both the relative entry a and the
    // empty one between the two colons before it reaches b.
    const struct
    {
        const char* what;
        std::vector<std::string> files;          // made under dir, each naming itself
        // A name left out of the map counts as unset. The process's real variables do not reach
        // the search, so the machine's own settings cannot change a row's result.
        std::map<std::string, std::string> vars; // the environment
        std::string found;                       // the file read, "" for none
    } cases[] = {
        {"XDG_CONFIG_HOME first",
         {"config/diodemo/qel.conf", "home/.config/diodemo/qel.conf", "a/diodemo/qel.conf"},
         {{"XDG_CONFIG_HOME", config}, {"HOME", home}, {"XDG_CONFIG_DIRS", a}},
         "config/diodemo/qel.conf"},
        {"~/.config when XDG_CONFIG_HOME is unset",
         {"home/.config/diodemo/qel.conf", "a/diodemo/qel.conf"},
         {{"HOME", home}, {"XDG_CONFIG_DIRS", a}},
         "home/.config/diodemo/qel.conf"},
        {"~/.config when XDG_CONFIG_HOME is relative",
         {"home/.config/diodemo/qel.conf"},
         {{"XDG_CONFIG_HOME", "config"}, {"HOME", home}},
         "home/.config/diodemo/qel.conf"},
        {"the first of XDG_CONFIG_DIRS that has one",
         {"b/diodemo/qel.conf"},
         {{"XDG_CONFIG_HOME", config}, {"XDG_CONFIG_DIRS", a + ":" + b}},
         "b/diodemo/qel.conf"},
        {"XDG_CONFIG_DIRS in its order",
         {"a/diodemo/qel.conf", "b/diodemo/qel.conf"},
         {{"XDG_CONFIG_HOME", config}, {"XDG_CONFIG_DIRS", b + ":" + a}},
         "b/diodemo/qel.conf"},
        {"a relative entry in XDG_CONFIG_DIRS is skipped",
         {"b/diodemo/qel.conf"},
         {{"XDG_CONFIG_HOME", config}, {"XDG_CONFIG_DIRS", "a::" + b}},
         "b/diodemo/qel.conf"},
        {"QEL_CONFIG before every other",
         {"config/diodemo/qel.conf"},
         {{"QEL_CONFIG", named}, {"XDG_CONFIG_HOME", config}},
         "named.conf"},
        {"no file anywhere is no error",
         {},
         {{"XDG_CONFIG_HOME", config}, {"HOME", home}, {"XDG_CONFIG_DIRS", a + ":" + b}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : c.files)
            dir.Write(file, "sim_boards = " + file + "\n");
        // The lookup stands in for getenv: nullptr means unset. The pointers it returns point into
        // the row's own map, which outlives the call.
        const auto read = qel::FindSettingsFile(
            [&](const char* name) {
                const auto value = c.vars.find(name);
                return value == c.vars.end() ? nullptr : value->second.c_str();
            },
            kBoards);
        // The file must be there even in the row that finds none: no settings file is a result
        // without values, not an error. The error text is printed if this fails.
        ASSERT_TRUE(read.file) << read.error;
        if (c.found.empty()) {
            // Values are looked up by the variable's name, not by the key as the file spells it;
            // the entry in kBoards ties the two together.
            EXPECT_EQ(read.file->Find("QEL_SIM_BOARDS"), nullptr);
        } else {
            EXPECT_EQ(read.file->Path(), (dir.Path() / c.found).string());
            ASSERT_NE(read.file->Find("QEL_SIM_BOARDS"), nullptr);
            EXPECT_STREQ(read.file->Find("QEL_SIM_BOARDS"),
                         c.found == "named.conf" ? "named" : c.found.c_str());
        }
        // A file left behind could win a later row. The first row's config/diodemo/qel.conf, for
        // instance, would be found by the fourth, which also sets XDG_CONFIG_HOME but expects the
        // file under b. The emptied directories stay, and the search has to cope with them.
        for (const std::string& file : c.files)
            std::filesystem::remove(dir.Path() / file);
    }
}

// A missing file is an error only when QEL_CONFIG names it; in the search it is just passed over.
// The message shows which way the path came: QEL_CONFIG='path' when named, the bare path when
// searched for.
TEST(SettingsFileTest, AFileThatCannotBeReadIsAnErrorNamingIt)
{
    const TempDir dir;
    const std::string home = (dir.Path() / "home").string();
    // Makes qel.conf itself a directory. Something is then present at a searched place but cannot
    // be read, which must be reported and not skipped as if it were absent.
    std::filesystem::create_directories(dir.Path() / "config/diodemo/qel.conf");
    const std::string missing = (dir.Path() / "missing.conf").string();
    // Something else named by mistake: a settings file is never a megabyte.
    const std::string large = dir.Write("large.conf", std::string((1 << 20) + 1, '#'));
    // The large file has 1048576 + 1 bytes, one more than 1 MiB. It consists of '#' alone, which
    // would otherwise pass as a comment, so its size is the only thing to object to.
    const struct
    {
        std::map<std::string, std::string> vars;
        std::string error;
    } cases[] = {
        {{{"QEL_CONFIG", missing}},
         "QEL_CONFIG='" + missing + "': cannot be read: No such file or directory"},
        {{{"QEL_CONFIG", large}},
         "QEL_CONFIG='" + large + "': cannot be read: larger than 1 MiB, so not a settings file"},
        {{{"XDG_CONFIG_HOME", (dir.Path() / "config").string()}},
         (dir.Path() / "config/diodemo/qel.conf").string() + ": cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        const auto read = qel::FindSettingsFile(
            [&](const char* name) {
                const auto value = c.vars.find(name);
                return value == c.vars.end() ? nullptr : value->second.c_str();
            },
            kBoards);
        EXPECT_FALSE(read.file);
        EXPECT_EQ(read.error, c.error);
    }
}

// The variables a case may set, unset around each case and put back after.
class ThroughTheLibrary : public ::testing::Test
{
protected:
    /// Opens the driver with `text` as the settings file; returns its status
    /// and stores the board count and what stderr received.
    std::uint16_t Open(const std::string& text, std::uint16_t& boards, std::string& log)
    {
        // Rewrites the same file on each call, so Path() is right for any text. The variable must
        // be set before the driver opens, as the open is what reads it.
        config.Set(dir.Write("qel.conf", text).c_str());
        StderrCapture capture;
        // No case expects this count from a successful open, so an open that reports success
        // without storing a count is noticed.
        boards = 0xEEEE;
        const std::uint16_t status = QEL_DriverInit(&boards);
        // Closes whatever the open returned, so that one row's driver is not still open in the
        // next. It comes before the capture is read, so lines written while closing are in the log
        // too.
        QEL_DriverClose();
        log = WithoutLinkNews(capture.Text());
        return status;
    }

    /// The log without the lines a module's link writes when it cannot reach
    /// the module: whether a link gets that far before the close is a race,
    /// and none of it is about the settings.
    static std::string WithoutLinkNews(const std::string& log)
    {
        std::istringstream lines(log);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            // rfind with position 0 matches only at the start of the line. A line is dropped only
            // if it has both the prefix and the "is down" part, so a complaint such as
            // "qel-modbus: QEL_MODBUS_TABLE='x': ..." is kept.
            if (line.rfind("qel-modbus: board ", 0) != 0 ||
                line.find(") is down: ") == std::string::npos)
                kept += line + '\n';
        }
        return kept;
    }
    std::string Path() const { return (dir.Path() / "qel.conf").string(); }

    // Declared first and so destroyed last: the variables below are put back before the directory
    // object goes.
    TempDir dir;
    SavedVariable config{"QEL_CONFIG"};
    // nullptr unsets the variable for the test. A value from the developer's shell would otherwise
    // override the key in the file and change what the rows get.
    SavedVariable backend{"QEL_BACKEND", nullptr};
    SavedVariable modules{"QEL_MODBUS", nullptr};
    SavedVariable table{"QEL_MODBUS_TABLE", nullptr};
    SavedVariable simBoards{"QEL_SIM_BOARDS", nullptr};
    SavedVariable record{"QEL_RECORD", nullptr};
};

TEST_F(ThroughTheLibrary, EachMalformedLineFailsTheOpenWithOneLineNamingFileLineAndKey)
{
    // The coils row sits just past the limit. 16 words of 16 bits are 256 coils, so from 65280 the
    // last one is 65535, while from 65281 it would be 65536.
    const struct
    {
        std::string text;
        std::string line; // after "qel-settings: PATH:"
    } cases[] = {
        {"tabel = bits\n", "1: unknown key 'tabel'"},
        {"# the table\n\ntable bits\n", "3: 'table bits' is not key = value"},
        {"[modules]\n", "1: unknown section '[modules]' (the one section is [module])"},
        {"table = bit\n", "1: table='bit': is neither 'bits' nor 'registers'"},
        {"table =\n", "1: table='': is neither 'bits' nor 'registers'"},
        {"timeout_ms = 50 # ms\n",
         "1: timeout_ms='50 # ms': is not a number of milliseconds from 10 to 10000"},
        {"timeout_ms = 0x10\n",
         "1: timeout_ms='0x10': is not a number of milliseconds from 10 to 10000"},
        {"restore = maybe\n", "1: restore='maybe': is neither 'yes' nor 'no'"},
        {"[module]\naddress = rtu:fast:/dev/ttyUSB0\n",
         "2: address='rtu:fast:/dev/ttyUSB0': 'rtu:fast:/dev/ttyUSB0': 'fast' is not an option "
         "(unit=N, a baud rate, 8N1, rs485 or gap=MS)"},
        {"trace = on\n", "1: trace='on': is none of '1', 'yes', '0' and 'no'"},
        {"[module]\naddress = h\ncoils = 65281\n",
         "3: coils='65281': is not a protocol address from 0 to 65280 (the panel's 16 words from "
         "it must fit below 65536)"},
        {"[module]\naddress = h\nholding_registers =\n",
         "3: holding_registers='': is empty (leave the key out for 0)"},
        {"coils = 0\n", "1: coils='0': belongs in a [module] section"},
        {"[module]\naddress = h\nwrite = 0x10\n",
         "3: write='0x10': is neither 'single' nor 'multiple'"},
        {"[module]\naddress = h\nwrite =\n",
         "3: write='': is empty (leave the key out for single)"},
        {"write = multiple\n", "1: write='multiple': belongs in a [module] section"},
        {"table = bits\r\ntable = registers\r\n",
         "2: table='registers': given twice (first on line 1)"},
        {"address = 192.0.2.1\n", "1: address='192.0.2.1': belongs in a [module] section"},
        {"[module]\naddress = h\ntable = bits\n",
         "3: table='bits': belongs before the first [module]"},
        {"[module]\naddress = h\naddress = g\n", "3: address='g': given twice (first on line 2)"},
        {"[module]\naddress = h\n  [module]\n# none\n", "3: address: missing from this [module]"},
        {"[module]\naddress = h:99999\n",
         "2: address='h:99999': port '99999' of 'h:99999' is not a number from 1 to 65535"},
        {"[module]\naddress = a,b\n", "2: address='a,b': 'a,b' in 'a,b' is not a host name"},
        {"backend = tcp\n", "1: backend='tcp': is not one of 'modbus' 'sim'"},
        {"record = \n", "1: record='': names no file"},
        {"sim_boards = -1\n", "1: sim_boards='-1': is not a number from 0 to 65535"},
        {"sim_init_status = 1\x01\n",
         "1: sim_init_status='1\\x01': is not a number from 0 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint16_t boards;
        std::string log;
        EXPECT_EQ(Open(c.text, boards, log), qel::kBadSetting);
        // Compares the whole log, so a second complaint about the same file fails the row as well.
        EXPECT_EQ(log, "qel-settings: " + Path() + ":" + c.line + "\n");
    }
}

TEST_F(ThroughTheLibrary, TheFileChoosesAndSetsTheBackendAndEachVariableOverridesItsKey)
{
    // Ends inside a [module] section, so rows put top-level keys before it and may only add
    // further sections after it. The uneven spaces and the indentation are part of the test.
    const std::string twoModules =
        "# two modules\ntable = registers\n[module]\naddress = 127.0.0.1:1/2\n"
        "[module]\n  address   =   [::1]:1  \n";
    // The counts show which source won. QEL_MODBUS with three entries over two sections gives 3,
    // not 5, so it replaces them. backend = sim with sim_boards = 4 gives 4, not the 2 of the
    // sections. The status 0009 must be read as decimal 9 despite its leading zeros.
    const struct
    {
        const char* what;
        std::string text;
        std::map<std::string, const char*> vars;
        // The count is compared only when the status is kOk; in the other rows it is just a
        // filler.
        std::uint16_t status, boards;
    } cases[] = {
        {"an empty file is the default", "", {}, qel::kOk, 1},
        {"sim_boards", "sim_boards = 3\n", {}, qel::kOk, 3},
        {"the variable over the key", "sim_boards = 3\n", {{"QEL_SIM_BOARDS", "5"}}, qel::kOk, 5},
        {"sim_init_status", "sim_init_status = 0009\n", {}, 9, 0xEEEE},
        {"[module] sections choose Modbus, one board each", twoModules, {}, qel::kOk, 2},
        {"QEL_MODBUS over the sections",
         twoModules,
         {{"QEL_MODBUS", "127.0.0.1:1,127.0.0.1:1,127.0.0.1:1"}},
         qel::kOk,
         3},
        {"QEL_BACKEND over the sections", twoModules, {{"QEL_BACKEND", "sim"}}, qel::kOk, 1},
        {"backend = sim over the sections",
         "backend = sim\nsim_boards = 4\n" + twoModules,
         {},
         qel::kOk,
         4},
        {"QEL_MODBUS over backend = sim",
         "backend = sim\n",
         {{"QEL_MODBUS", "127.0.0.1:1"}},
         qel::kOk,
         1},
        {"backend = modbus and no module", "backend = modbus\n", {}, qel::kOk, 0},
        {"restore", "restore = no\n" + twoModules, {}, qel::kOk, 2},
        {"a serial module",
         twoModules + "[module]\naddress = rtu:19200:8E1:/dev/serial/by-id/usb-none-if00-port0\n",
         {},
         qel::kOk,
         3},
        {"a bad variable fails as before",
         twoModules,
         {{"QEL_MODBUS_TABLE", "x"}},
         qel::kBadSetting,
         0xEEEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one row: at the end of the iteration the variables go back to the unset state
        // the fixture gave them. Holding them by pointer keeps them in place while the vector
        // grows.
        std::vector<std::unique_ptr<SavedVariable>> set;
        for (const auto& [name, value] : c.vars)
            set.push_back(std::make_unique<SavedVariable>(name.c_str(), value));
        std::uint16_t boards;
        std::string log;
        EXPECT_EQ(Open(c.text, boards, log), c.status);
        if (c.status == qel::kOk) {
            EXPECT_EQ(boards, c.boards);
        }
        // Checks both directions: a bad setting must write something, and any other outcome
        // nothing. The row with status 9 fails its open too, but silently, since its setting is
        // well formed.
        EXPECT_EQ(log.empty(), c.status != qel::kBadSetting) << log;
    }
}

// Does not use Open, which would write a file of its own; the variable points straight at the
// example. The fixture's unset variables matter here too, as QEL_MODBUS would replace the
// example's modules.
TEST_F(ThroughTheLibrary, TheShippedExampleOpensItsThreeModules)
{
    config.Set(DIODEMO_EXAMPLE_SETTINGS);
    StderrCapture capture;
    std::uint16_t boards = 0;
    EXPECT_EQ(QEL_DriverInit(&boards), qel::kOk);
    EXPECT_EQ(boards, 3);
    QEL_DriverClose();
    // The example's modules are not there: their links may say so, the settings nothing.
    EXPECT_EQ(capture.Text().find("qel-settings"), std::string::npos);
}

TEST(SettingsFileTest, TheSettingsGuideShowsTheShippedExampleAsItIs)
{
    // Reads in binary so that line endings are compared byte for byte. A path that cannot be
    // opened gives an empty string, which is why the example is checked for emptiness before it is
    // searched for.
    const auto text = [](const char* path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string example = text(DIODEMO_EXAMPLE_SETTINGS);
    ASSERT_FALSE(example.empty());
    // The closing fence follows the example directly, so the example must end with a newline and
    // the guide's block may hold nothing else.
    EXPECT_NE(text(DIODEMO_SETTINGS_GUIDE).find("```ini\n" + example + "```\n"), std::string::npos)
        << "docs/settings.md's example differs from data/qel.conf.example";
}

TEST_F(ThroughTheLibrary, AMalformedVariableIsNamedAsTheVariableOverTheFile)
{
    // Here the line is the complete log, prefix and newline included. It has no path or line
    // number, because the value at fault came from the environment.
    const struct
    {
        const char* name;
        const char* value;
        std::string line;
    } cases[] = {
        {"QEL_BACKEND", "tcp", "qel-settings: QEL_BACKEND='tcp': is not one of 'modbus' 'sim'\n"},
        {"QEL_MODBUS_TABLE", "x",
         "qel-modbus: QEL_MODBUS_TABLE='x': is neither 'bits' nor 'registers'\n"},
    };
    for (const auto& c : cases) {
        SavedVariable set(c.name, c.value);
        std::uint16_t boards;
        std::string log;
        // The file is well formed and has a valid table of its own, so the failure shows that a
        // bad variable is not dropped in favour of the key. Its module selects Modbus, the backend
        // that uses the table.
        EXPECT_EQ(Open("table = bits\n[module]\naddress = 127.0.0.1:1\n", boards, log),
                  qel::kBadSetting);
        EXPECT_EQ(log, c.line);
    }
}

} // namespace
