// Every message of libqel.so reaches both sinks, standard error and the
// system log, as the same line: the real syslog(3) datagram, caught on a
// private /dev/log (support/PrivateSyslog.h).
#include "driver/Log.h"
#include "driver/QEL.h"
#include "support/PrivateSyslog.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// Each case runs its body through RunWithPrivateSyslog, which hands back what came out on standard
// error and what arrived as datagrams. One expected line is then held against both, so a sink that
// escapes, cuts or prefixes differently fails.
TEST(LogSinksTest, EachMessageReachesStandardErrorAndTheSystemLogAlike)
{
    const struct
    {
        const char* what;
        std::function<void()> body;
        // Written after escaping: the newline before 'lost' in the first case is expected as the
        // four characters \x0a.
        std::string line; // on stderr, without its newline
    } cases[] = {
        {"a direct message, its % signs kept as text",
         [] { qel::Log("modbus", "board 0 (h:502/1) is down: 100% %s\nlost"); },
         "qel-modbus: board 0 (h:502/1) is down: 100% %s\\x0alost"},
        {"a malformed setting at open, from libqel.so itself",
         [] {
             ::setenv("QEL_SIM_BOARDS", "three", 1);
             std::uint16_t boards = 0;
             QEL_DriverInit(&boards);
             QEL_DriverClose();
         },
         "qel-sim: QEL_SIM_BOARDS='three': is not a number from 0 to 65535"},
        {"a malformed settings file (in the private /dev, which no other run shares)",
         [] {
             std::FILE* file = std::fopen("/dev/qel.conf", "w");
             std::fputs("# sinks\ntabel = bits\n", file);
             std::fclose(file);
             ::setenv("QEL_CONFIG", "/dev/qel.conf", 1);
             std::uint16_t boards = 0;
             QEL_DriverInit(&boards);
             std::remove("/dev/qel.conf");
         },
         "qel-settings: /dev/qel.conf:2: unknown key 'tabel'"},
        {"a record that cannot be opened",
         [] {
             ::unsetenv("QEL_CONFIG");
             ::setenv("QEL_RECORD", "/dev/none/wire.csv", 1);
             std::uint16_t boards = 0;
             QEL_DriverInit(&boards);
             QEL_DriverClose();
         },
         "qel-sim: record '/dev/none/wire.csv' cannot be opened: No such file or directory; "
         "nothing is recorded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SyslogRun run = RunWithPrivateSyslog(c.body);
        // Without the private socket nothing can be compared, so the whole test is skipped here,
        // the remaining cases included.
        if (!run.error.empty())
            GTEST_SKIP() << "no private /dev/log: " << run.error;
        EXPECT_EQ(run.standardError, c.line + "\n");
        // <priority>timestamp ident[pid]: message, one datagram: user.warning is 12.
        const std::regex datagram(
            "<12>[A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]{8} qel\\[[0-9]+\\]: (.*)\n");
        std::smatch match;
        // The pattern must cover the whole capture and its dot matches no line break, so a second
        // datagram or a raw newline in the message fails. The group read next is there only after
        // a match, hence the assertion.
        ASSERT_TRUE(std::regex_match(run.datagrams, match, datagram)) << run.datagrams;
        EXPECT_EQ(match[1].str(), c.line);
    }
}

} // namespace
