// libqel.so's settings file: where it is looked for, what each key means
// beside the variable of the same meaning, and the one line a malformed file
// gets. The search is driven by an environment of the test's own; the rest
// goes through libqel.so with QEL_CONFIG naming the test's file.
#include "driver/Backends.h"
#include "driver/QEL.h"
#include "driver/SettingsFile.h"
#include "driver/Status.h"
#include "driver/modbus/Settings.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One key is enough to tell the files apart.
constexpr qel::Key kBoards{
    "sim_boards", "QEL_SIM_BOARDS", qel::Key::Scope::Driver, false, "", "", "", ""};
// A table of the test's own, so the search is tested apart from the real keys. The null section
// means that driver keys alone are known. Values such as "named" pass here because finding and
// reading a file checks its keys and form, not whether a value suits its key.
const qel::KeySet kKeys[] = {{"sim", nullptr, {&kBoards}}};

// Each file gives sim_boards its own relative path as the value, so both the reported path and the
// value read show which file won.
TEST(SettingsFileTest, TheSearchTakesTheFirstFileInItsOrder)
{
    const TempDir dir;
    const std::string home = (dir.Path() / "home").string();
    const std::string config = (dir.Path() / "config").string();
    const std::string a = (dir.Path() / "a").string();
    const std::string b = (dir.Path() / "b").string();
    // Made once and absent from every case's list of files, so the clean-up at the end of each
    // case leaves it for the QEL_CONFIG case.
    const std::string named = dir.Write("named.conf", "sim_boards = named\n");
    const struct
    {
        const char* what;
        std::vector<std::string> files;          // made under dir, each naming itself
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
    // The relative-entry case gives XDG_CONFIG_DIRS as "a::" and b's absolute path: a relative
    // entry, an empty one and a usable one. The search has to pass over the first two and go on,
    // not stop at them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : c.files)
            dir.Write(file, "sim_boards = " + file + "\n");
        // The lookup stands in for getenv: null means unset. The pointers it hands out belong to
        // the case's map, which outlives the call.
        const auto read = qel::FindSettingsFile(
            [&](const char* name) {
                const auto value = c.vars.find(name);
                return value == c.vars.end() ? nullptr : value->second.c_str();
            },
            kKeys);
        // Finding no file is a success: read.file is still set, but holds no keys, so each lookup
        // in it gives null.
        ASSERT_TRUE(read.file) << read.error;
        if (c.found.empty()) {
            EXPECT_EQ(read.file->Driver("sim_boards"), nullptr);
        } else {
            EXPECT_EQ(read.file->Path(), (dir.Path() / c.found).string());
            ASSERT_NE(read.file->Driver("sim_boards"), nullptr);
            // The named file holds the word "named"; the others hold their own path.
            EXPECT_EQ(read.file->Driver("sim_boards")->value,
                      c.found == "named.conf" ? "named" : c.found);
        }
        // A file left behind would win a later case. The first case's config/diodemo/qel.conf, for
        // example, would be found before b's in the cases that set XDG_CONFIG_HOME and expect b.
        for (const std::string& file : c.files)
            std::filesystem::remove(dir.Path() / file);
    }
}

// Runs `body` in a child process whose /etc is an empty tmpfs of its own, in a
// mount namespace, so that a test can put the machine's settings file there
// without touching the machine's. The child's exit status is what `body`
// returned; `why` says why the namespace could not be made.
struct EtcRun
{
    // Stays -1 when there is no exit status to give: the namespace could not be made, or a signal
    // ended the child.
    int status = -1;
    std::string why;
};

// The pipe carries only the reason for a failed setup. A child that gets as far as `body` closes
// its end without writing, so an empty pipe tells the parent that the exit status is the body's
// own.
EtcRun WithPrivateEtc(const std::function<int()>& body)
{
    int report[2];
    if (::pipe(report) != 0)
        return {-1, "pipe failed"};
    // fork copies unflushed output into the child, where a flush during `body` would print it a
    // second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        // Never returns, so each step below runs only if the ones before it succeeded. Should the
        // reason not get through, the exit status 1 still fails the caller's comparison, as no
        // case expects 1 board.
        const auto refuse = [&](const char* what) {
            const std::string why = std::string(what) + ": " + std::strerror(errno);
            const bool sent = ::write(report[1], why.data(), why.size()) == ssize_t(why.size());
            ::_exit(sent ? 0 : 1);
        };
        const uid_t uid = ::getuid();
        // Root may make a mount namespace directly. Another user needs a new user namespace along
        // with it, which gives the process the right to mount inside.
        if (::unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
            refuse("unshare");
        // Maps the user and group to root inside the namespace: "0 1000 1" makes id 0 inside stand
        // for id 1000 outside, for one id. The kernel takes an unprivileged gid_map only after
        // setgroups is denied, so the order of the three writes matters.
        if (uid != 0) {
            // The stream buffers the text, so it is the flush that hands it to the kernel and
            // shows whether the kernel took it.
            const auto map = [](const char* path, const std::string& text) {
                std::ofstream file(path);
                file << text;
                return bool(file.flush());
            };
            if (!map("/proc/self/setgroups", "deny") ||
                !map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !map("/proc/self/gid_map", "0 " + std::to_string(::getgid()) + " 1"))
                refuse("mapping the user");
        }
        // Making the mounts private comes first. On a machine whose mounts are shared, a tmpfs
        // mounted by root would otherwise spread to the /etc outside the namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/etc", "tmpfs", 0, "mode=0755") != 0)
            refuse("mount");
        ::close(report[1]);
        ::_exit(body());
    }
    ::close(report[1]);
    // Reads until end of file, which comes once no write end is open. That is why the parent
    // closes its own copy first; with it open this loop would wait forever.
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, std::size_t(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!why.empty())
        return {-1, why};
    // An exit status carries eight bits, so `body` can report numbers from 0 to 255 only.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ""};
}

// An empty XDG_CONFIG_DIRS has to count as unset, so both fall back to /etc/xdg. The last case has
// both files, and the user's 3 boards must win over the machine's 7.
TEST(SettingsFileTest, TheMachinesFileInEtcXdgIsReadWhenTheUserHasNone)
{
    const TempDir dir;
    const std::string home = (dir.Path() / "home").string();
    const struct
    {
        const char* what;
        const char* dirs; // XDG_CONFIG_DIRS, nullptr: unset
        bool userFile;    // ~/.config/diodemo/qel.conf gives 3 boards
        int boards;
    } cases[] = {
        {"XDG_CONFIG_DIRS unset", nullptr, false, 7},
        {"XDG_CONFIG_DIRS empty", "", false, 7},
        {"the user's file first", nullptr, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the user's file of an earlier case, so that userFile alone decides whether there
        // is one.
        std::filesystem::remove_all(home);
        if (c.userFile)
            dir.Write("home/.config/diodemo/qel.conf", "sim_boards = 3\n");
        const EtcRun run = WithPrivateEtc([&] {
            std::filesystem::create_directories("/etc/xdg/diodemo");
            std::ofstream("/etc/xdg/diodemo/qel.conf") << "# the machine's\n\tsim_boards = 7\n";
            // Clears what would come before /etc/xdg in the search or override the file's key.
            // This happens in the child, so the test process keeps its environment.
            for (const char* name : {"QEL_CONFIG", "QEL_BACKEND", "QEL_MODBUS", "QEL_SIM_BOARDS",
                                     "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
                ::unsetenv(name);
            ::setenv("HOME", home.c_str(), 1);
            if (c.dirs != nullptr)
                ::setenv("XDG_CONFIG_DIRS", c.dirs, 1);
            std::uint16_t boards = 0;
            const std::uint16_t status = QEL_DriverInit(&boards);
            QEL_DriverClose();
            // A failed open returns 100 more than its status, for example 109 for status 9, so
            // that a small status is not mistaken for a board count.
            return status == qel::kOk ? int(boards) : 100 + status;
        });
        // Some machines and containers refuse such namespaces. The skip leaves the whole test, not
        // just this case.
        if (!run.why.empty())
            GTEST_SKIP() << "no private /etc: " << run.why;
        EXPECT_EQ(run.status, c.boards);
    }
}

// Absence is an error only for the file QEL_CONFIG names; the search passes over a place that has
// none. A file that is found but cannot be read ends the search with an error instead of falling
// through to the next place.
TEST(SettingsFileTest, AFileThatCannotBeReadIsAnErrorNamingIt)
{
    const TempDir dir;
    const std::string home = (dir.Path() / "home").string();
    // Makes a directory with the settings file's own name, so that opening the path may succeed
    // but reading it cannot.
    std::filesystem::create_directories(dir.Path() / "config/diodemo/qel.conf");
    const std::string missing = (dir.Path() / "missing.conf").string();
    // Something else named by mistake: a settings file is never a megabyte.
    const std::string large = dir.Write("large.conf", std::string((1 << 20) + 1, '#'));
    // The large file has (1 << 20) + 1 = 1048577 bytes, one more than the limit its message gives.
    // A file named by the variable is reported with the variable's name, one found by the search
    // by its path alone.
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
            kKeys);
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
        // Each call overwrites the same qel.conf, so a test can open several texts in turn and
        // expect the same path in the messages.
        config.Set(dir.Write("qel.conf", text).c_str());
        StderrCapture capture;
        // A count no case expects from a successful open, so an open that returns kOk without
        // storing its count shows.
        boards = 0xEEEE;
        const std::uint16_t status = QEL_DriverInit(&boards);
        // Closes before the log is taken, so lines written during the close are in it too. The
        // driver is closed after a failed open as well.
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
            // A line is dropped only if it has both the prefix and the "is down" part. Any other
            // qel-modbus line, such as one about a malformed variable, is kept and still fails a
            // test that expects silence.
            if (line.rfind("qel-modbus: board ", 0) != 0 ||
                line.find(") is down: ") == std::string::npos)
                kept += line + '\n';
        }
        return kept;
    }
    std::string Path() const { return (dir.Path() / "qel.conf").string(); }

    TempDir dir;
    // Open gives this its value. Since QEL_CONFIG comes before every other place in the search,
    // the settings files of the user and the machine play no part in these tests.
    SavedVariable config{"QEL_CONFIG"};
    SavedVariable backend{"QEL_BACKEND", nullptr};
    SavedVariable modules{"QEL_MODBUS", nullptr};
    SavedVariable table{"QEL_MODBUS_TABLE", nullptr};
    SavedVariable simBoards{"QEL_SIM_BOARDS", nullptr};
    SavedVariable record{"QEL_RECORD", nullptr};
};

// Lines count from 1 and include comments and blank lines. Sections are counted from 1 and boards
// from 0, so the second [module] is "[module] 2 (board 1)". An error that shows only later, such
// as a missing address, is reported at the line of its section.
TEST_F(ThroughTheLibrary, EachMalformedLineFailsTheOpenWithOneLineNamingFileLineAndKey)
{
    const struct
    {
        std::string text;
        std::string line; // after "qel-settings: PATH:"
    } cases[] = {
        {"tabel = bits\n", "1: unknown key 'tabel'"},
        {"# the table\n\ntable bits\n", "3: 'table bits' is not key = value"},
        {"[modules]\n", "1: unknown section '[modules]' (the sections are [module] and [gpio])"},
        {"table = bit\n", "1: table='bit': is neither 'bits' nor 'registers'"},
        {"table =\n", "1: table='': is neither 'bits' nor 'registers'"},
        {"timeout_ms = 50 # ms\n",
         "1: timeout_ms='50 # ms': is not a number of milliseconds from 10 to 10000"},
        {"timeout_ms = 0x10\n",
         "1: timeout_ms='0x10': is not a number of milliseconds from 10 to 10000"},
        {"restore = maybe\n", "1: restore='maybe': is neither 'yes' nor 'no'"},
        {"[module]\naddress = rtu:fast:/dev/ttyUSB0\n",
         "2: [module] 1 (board 0): address='rtu:fast:/dev/ttyUSB0': 'rtu:fast:/dev/ttyUSB0': "
         "'fast' is not an option "
         "(unit=N, a baud rate, 8N1, rs485 or gap=MS)"},
        {"trace = on\n", "1: trace='on': is none of '1', 'yes', '0' and 'no'"},
        {"[module]\naddress = h\ncoils = 65281\n",
         "3: [module] 1 (board 0): coils='65281': is not a protocol address from 0 to 65280 (the "
         "panel's 16 words from "
         "it must fit below 65536)"},
        {"[module]\naddress = h\nholding_registers =\n",
         "3: [module] 1 (board 0): holding_registers='': is empty (leave the key out for 0)"},
        {"coils = 0\n", "1: coils='0': belongs in a [module] section"},
        {"[module]\naddress = h\nwrite = 0x10\n",
         "3: [module] 1 (board 0): write='0x10': is neither 'single' nor 'multiple'"},
        {"[module]\naddress = h\nwrite =\n",
         "3: [module] 1 (board 0): write='': is empty (leave the key out for single)"},
        {"write = multiple\n", "1: write='multiple': belongs in a [module] section"},
        {"table = bits\r\ntable = registers\r\n",
         "2: table='registers': given twice (first on line 1)"},
        {"address = 192.0.2.1\n", "1: address='192.0.2.1': belongs in a [module] section"},
        {"[module]\naddress = h\ntable = bits\n",
         "3: [module] 1 (board 0): table='bits': belongs before the first [module]"},
        {"[module]\naddress = h\naddress = g\n",
         "3: [module] 1 (board 0): address='g': given twice (first on line 2)"},
        {"[module]\naddress = h\n  [module]\n# none\n",
         "3: [module] 2 (board 1): address: missing from this [module]"},
        {"[module]\naddress = h:99999\n", "2: [module] 1 (board 0): address='h:99999': port "
                                          "'99999' of 'h:99999' is not a number from 1 to 65535"},
        {"[module]\naddress = a,b\n",
         "2: [module] 1 (board 0): address='a,b': 'a,b' in 'a,b' is not a host name"},
        {"backend = tcp\n", "1: backend='tcp': is not one of 'modbus' 'gpio' 'sim'"},
        {"record = \n", "1: record='': names no file"},
        {"sim_boards = -1\n", "1: sim_boards='-1': is not a number from 0 to 65535"},
        {"sim_init_status = 1\x01\n",
         "1: sim_init_status='1\\x01': is not a number from 0 to 65535"},
        // A section counted as the user counts it, from 1.
        {"[module]\naddress = h\n[module]\naddress = g\ncoils = x\n",
         "5: [module] 2 (board 1): coils='x': is not a protocol address from 0 to 65280 (the "
         "panel's 16 words from it must fit below 65536)"},
        // Checks that span lines name the line that breaks them.
        {"table = bits\n[module]\naddress = h\nwrite = multiple\n",
         "4: [module] 1 (board 0): write='multiple': is for the registers table; the bits table "
         "writes its coils with function 0x0F (leave it out, or set table = registers)"},
        {"[module]\naddress = h\nwrite = multiple\n",
         "3: [module] 1 (board 0): write='multiple': is for the registers table; the bits table "
         "writes its coils with function 0x0F (leave it out, or set table = registers)"},
        {"[module]\naddress = rtu:unit=1:/dev/a\n[module]\naddress = h\n[module]\n"
         "address = rtu:19200:unit=2:/dev/a\n",
         "6: [module] 3 (board 2): address='rtu:19200:unit=2:/dev/a': the units on /dev/a give it "
         "different settings (9600 8N1, 19200 8N1)"},
        {"[module]\naddress = rtu+tcp:h:502/248\n",
         "2: [module] 1 (board 0): address='rtu+tcp:h:502/248': 'rtu+tcp:h:502/248': unit '248' of "
         "'h:502/248' is not a number from 1 to 247 (RTU over TCP is rtu+tcp:HOST[:PORT][/UNIT])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint16_t boards;
        std::string log;
        EXPECT_EQ(Open(c.text, boards, log), qel::kBadSetting);
        // The whole log is compared, so a second message for the same file fails the case as
        // surely as a wrong one.
        EXPECT_EQ(log, "qel-settings: " + Path() + ":" + c.line + "\n");
    }
}

TEST_F(ThroughTheLibrary, TheFileChoosesAndSetsTheBackendAndEachVariableOverridesItsKey)
{
    // Port 1 on loopback stands for a module that does not answer: the open succeeds all the same,
    // with one board per section. The second address tests a bracketed IPv6 host and spaces around
    // key and value.
    const std::string twoModules =
        "# two modules\ntable = registers\n[module]\naddress = 127.0.0.1:1/2\n"
        "[module]\n  address   =   [::1]:1  \n";
    const struct
    {
        const char* what;
        std::string text;
        std::map<std::string, const char*> vars;
        // The board count is compared only when the open succeeds. In the sim_init_status case the
        // simulator's own status comes back from the open; 0009 is read as decimal 9, its leading
        // zeros ignored.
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
        {"lines indented and spaced with tabs",
         "\ttable\t=\tregisters\n\t[module]\t\n\taddress\t= 127.0.0.1:1\n",
         {},
         qel::kOk,
         1},
        {"write = multiple on the registers table",
         "table = registers\n[module]\naddress = "
         "127.0.0.1:1\nwrite = multiple\n",
         {},
         qel::kOk,
         1},
        {"the table's variable makes the file's write fit",
         "[module]\naddress = 127.0.0.1:1\nwrite = multiple\n",
         {{"QEL_MODBUS_TABLE", "registers"}},
         qel::kOk,
         1},
        {"a bad variable fails as before",
         twoModules,
         {{"QEL_MODBUS_TABLE", "x"}},
         qel::kBadSetting,
         0xEEEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The variables stay set until the end of the iteration and are then put back, before the
        // next case opens. Holding them by pointer keeps each guard in one place while the vector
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
        // A bad setting must write something and every other outcome nothing, including the open
        // that fails with the simulator's status 9.
        EXPECT_EQ(log.empty(), c.status != qel::kBadSetting) << log;
    }
}

// A file that cannot be opened gives an empty string, which the caller has to rule out: an empty
// settings file opens without complaint and would pass for the example.
std::string Text(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Copied as it ships, the example changes nothing: every line is a comment.
TEST_F(ThroughTheLibrary, TheShippedExampleChangesNothingUntilAModuleIsUncommented)
{
    const std::string example = Text(DIODEMO_EXAMPLE_SETTINGS);
    ASSERT_FALSE(example.empty());
    std::uint16_t boards;
    std::string log;
    EXPECT_EQ(Open(example, boards, log), qel::kOk);
    EXPECT_EQ(boards, 1) << "the simulated board set, as with no file";
    EXPECT_EQ(log, "");

    // Every commented key and section taken in: what it then says is what
    // its comments say. (Read with the tables, not opened: its modules are
    // not on this machine's loopback.)
    std::string uncommented;
    std::istringstream lines(example);
    for (std::string line; std::getline(lines, line);) {
        // In the example "#key = value" is a setting switched off, while "# words" is prose. Only
        // the first form loses its '#'; a lone '#' stays a comment because of the length test.
        const bool setting = line.size() > 1 && line[0] == '#' && line[1] != ' ';
        uncommented += (setting ? line.substr(1) : line) + "\n";
    }
    const auto read = qel::ParseSettingsFile(uncommented, "example", qel::AllKeys());
    ASSERT_TRUE(read.file) << read.error;
    // Every backend checks the same file with no variable set, so the uncommented example has to
    // suit all of them at once, not just the one it would open.
    for (const qel::BackendKind& kind : qel::Backends()) {
        const auto failure = kind.check(*read.file, [](const char*) { return nullptr; });
        EXPECT_FALSE(failure) << failure->line;
    }
    const auto modbus =
        qel::Parse(qelmodbus::SettingsTable(), *read.file, [](const char*) { return nullptr; });
    ASSERT_TRUE(modbus.settings);
    // Stops the test here if the count is wrong, since the lines below index up to the third
    // module.
    ASSERT_EQ(modbus.settings->modules.size(), 3u);
    EXPECT_EQ(modbus.settings->modules[0].Name(), "192.0.2.10:502/1");
    EXPECT_EQ(modbus.settings->modules[1].Name(), "192.0.2.11:502/3");
    EXPECT_EQ(modbus.settings->offsets[1], (qelmodbus::Offsets{100, 200, 0, 0}));
    EXPECT_EQ(modbus.settings->modules[2].Name(),
              "unit 5 on /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1ABC-if00-port0");
    EXPECT_EQ(modbus.settings->modules[2].line.Format(), "19200 8E1");
}

// The reference's values column is what each parser takes: the ends of a
// number's range and no further, each name listed and no other.
TEST(SettingsReferenceTest, EachKeysValuesAreWhatItsParserTakes)
{
    // Holds no keys, so each value checked below reaches the parser through the variable lookup
    // alone.
    const qel::SettingsFile none;
    for (const qel::BackendKind& kind : qel::Backends()) {
        for (const qel::Key* key : kind.keys.keys) {
            SCOPED_TRACE(key->variable);
            if (key->counts || std::string(key->type) == "lines")
                continue; // their forms are their backends' tests' own
            std::vector<std::string> taken, refused;
            const std::string range = key->range;
            if (std::string(key->type) == "number") {
                // A range written "10-10000" gives 10 and 10000 as values to take, and 10001 and 9
                // as values to refuse.
                const auto dash = range.find('-');
                ASSERT_NE(dash, std::string::npos) << range;
                const unsigned long low = std::stoul(range.substr(0, dash));
                const unsigned long high = std::stoul(range.substr(dash + 1));
                taken = {std::to_string(low), std::to_string(high)};
                refused = {std::to_string(high + 1)};
                // A range that starts at 0 has no lower neighbour to try: the numbers are
                // unsigned, and 0 - 1 would wrap to a huge value.
                if (low > 0)
                    refused.push_back(std::to_string(low - 1));
            } else {
                ASSERT_EQ(std::string(key->type), "name");
                // Splits at commas and skips the space after each, so "bits, registers" gives
                // "bits" and "registers".
                std::istringstream names(range);
                for (std::string name; std::getline(names >> std::ws, name, ',');)
                    taken.push_back(name);
                refused = {"nonsense", ""};
            }
            // The documented default must itself be a value the parser takes.
            taken.push_back(key->fallback);
            // One board (one module, on the table every key fits), then the
            // key's value.
            const auto fails = [&](const std::string& value) {
                // The registers table is set because write = multiple is refused on the bits
                // table. The value under test goes in last, so when the key is the table itself it
                // replaces this one.
                std::map<std::string, std::string> vars = {{"QEL_MODBUS_TABLE", "registers"}};
                // A per-board variable needs a board to belong to, so a backend that counts its
                // boards by a key gets a list of one, "h".
                if (const qel::Key* counting = kind.keys.Counting())
                    vars[counting->variable] = "h";
                vars[key->variable] = value;
                // The lookup returns pointers into `vars`, which lives until the check has
                // returned.
                return kind.check(none, [&](const char* name) -> const char* {
                    const auto found = vars.find(name);
                    return found == vars.end() ? nullptr : found->second.c_str();
                });
            };
            for (const std::string& value : taken) {
                const auto failure = fails(value);
                EXPECT_FALSE(failure) << value << ": " << failure->line;
            }
            for (const std::string& value : refused) {
                if (value.empty() && key->scope == qel::Key::Scope::Section)
                    continue; // an empty entry is the default
                EXPECT_TRUE(fails(value)) << value;
            }
        }
    }
}

// However the open fails, nothing of what was open before it answers: the
// open closes first.
TEST_F(ThroughTheLibrary, EveryWayAnOpenFailsLeavesNoBackendAnswering)
{
    const std::string missing = (dir.Path() / "missing.conf").string();
    const struct
    {
        const char* what;
        std::string text; // the settings file
        // These are plain pointers, so the texts they point to, such as `missing`, must outlive
        // the table.
        std::map<std::string, const char*> vars;
        std::uint16_t status;
    } cases[] = {
        {"a file that cannot be read", "", {{"QEL_CONFIG", missing.c_str()}}, qel::kBadSetting},
        {"a line that is not key = value", "sim boards\n", {}, qel::kBadSetting},
        {"QEL_BACKEND naming none", "", {{"QEL_BACKEND", "tcp"}}, qel::kBadSetting},
        {"a malformed value in the file", "sim_boards = x\n", {}, qel::kBadSetting},
        {"a malformed variable", "", {{"QEL_SIM_BOARDS", "x"}}, qel::kBadSetting},
        {"a check across lines", "[module]\naddress = h\nwrite = multiple\n", {}, qel::kBadSetting},
        {"a malformed module list", "", {{"QEL_MODBUS", "a b"}}, qel::kBadSetting},
        {"the simulator's open failing", "sim_init_status = 9\n", {}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config.Set(dir.Write("qel.conf", "sim_boards = 2\n").c_str());
        std::uint16_t boards = 0;
        // Opens two simulated boards and sends a word to the second, so that a backend left open
        // by the failing open would have something to answer with.
        ASSERT_EQ(QEL_DriverInit(&boards), qel::kOk);
        ASSERT_EQ(QEL_SendSABoard(1, 0, 0, 0x1234), qel::kOk);

        // The file is set before the case's variables, because the first case replaces QEL_CONFIG
        // itself and has to come last to take effect.
        config.Set(dir.Write("qel.conf", c.text).c_str());
        std::vector<std::unique_ptr<SavedVariable>> set;
        for (const auto& [name, value] : c.vars)
            set.push_back(std::make_unique<SavedVariable>(name.c_str(), value));
        // Keeps the expected messages off the test's output; their text is checked in other tests.
        StderrCapture capture;
        EXPECT_EQ(QEL_DriverInit(&boards), c.status);
        std::uint16_t word = 0xA5A5;
        // Address 8 reads back what was sent to address 0, so a surviving simulator would return
        // kOk and 0x1234. The untouched 0xA5A5 shows that a refused read also leaves the caller's
        // word alone.
        EXPECT_EQ(QEL_ReceiveRABoard(1, 0, 8, &word), qel::kNotOpen);
        EXPECT_EQ(word, 0xA5A5);
        EXPECT_EQ(QEL_SendSABoard(1, 0, 0, 0x4321), qel::kNotOpen);
        QEL_DriverClose();
    }
}

// The file itself is well formed, so the failure can come only from the variable. The message then
// names the variable and no file or line, under the prefix of the part that reads it: qel-settings
// for the choice of backend, qel-modbus for that backend's own settings.
TEST_F(ThroughTheLibrary, AMalformedVariableIsNamedAsTheVariableOverTheFile)
{
    const struct
    {
        const char* name;
        const char* value;
        std::string line;
    } cases[] = {
        {"QEL_BACKEND", "tcp",
         "qel-settings: QEL_BACKEND='tcp': is not one of 'modbus' 'gpio' 'sim'\n"},
        {"QEL_MODBUS_TABLE", "x",
         "qel-modbus: QEL_MODBUS_TABLE='x': is neither 'bits' nor 'registers'\n"},
    };
    for (const auto& c : cases) {
        // Lives for one iteration, so the bad QEL_BACKEND is gone before the table's case; left
        // set, it would fail that open first.
        SavedVariable set(c.name, c.value);
        std::uint16_t boards;
        std::string log;
        EXPECT_EQ(Open("table = bits\n[module]\naddress = 127.0.0.1:1\n", boards, log),
                  qel::kBadSetting);
        EXPECT_EQ(log, c.line);
    }
}

} // namespace
