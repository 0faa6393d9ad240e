// The module list's serial (RTU) and RTU-over-TCP entries: what each
// well-formed one means, beside TCP ones, and that each malformed one fails
// with a line naming QEL_MODBUS, without opening anything.
#include "driver/modbus/Settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qelmodbus::Endpoint;
using qelmodbus::Framing;
using qelmodbus::Line;

constexpr const char* kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
// This name has colons of its own, the same character that separates an entry's options, so it
// shows that splitting must stop where the device begins, at the first part that starts with '/'.
constexpr const char* kByPath = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";

// Builds the endpoint a serial entry should parse to. The host stays empty, and the port holds
// 502, the same number a TCP entry without a port gets. A Line given only a device keeps its
// defaults, 9600 8N1 with no RS-485 and no gap.
Endpoint Serial(std::uint8_t unit, Line line)
{
    return {"", 502, unit, Framing::Rtu, std::move(line)};
}

// The port is always spelt out, so an entry that omits it is expected with 502. The line stays at
// its defaults, as there is no serial port to set.
Endpoint OverTcp(const char* host, std::uint16_t port, std::uint8_t unit)
{
    return {host, port, unit, Framing::RtuOverTcp, {}};
}

// A QEL_MODBUS value and its modules in the order listed, which is also the order of the boards.
struct ListCase
{
    std::string list;
    std::vector<Endpoint> modules;
};

// Options may come in any order before the device, and one left out takes its default. Numbers are
// decimal even with leading zeros: 09600 is 9600 and 007 is unit 7. Entries that share a device
// must agree on its settings, but may write them in a different order, as the two for /dev/a do.
TEST(RtuSettingsTest, EachEntryNamesItsDeviceLineSettingsAndUnit)
{
    const ListCase cases[] = {
        {"rtu:/dev/ttyUSB0", {Serial(1, {"/dev/ttyUSB0"})}},
        {"rtu:unit=3:/dev/ttyUSB0", {Serial(3, {"/dev/ttyUSB0"})}},
        {"rtu:19200:8E1:unit=247:/dev/ttyS0", {Serial(247, {"/dev/ttyS0", 19200, 8, 'E', 1})}},
        {"rtu:8O2:115200:/dev/ttyAMA0", {Serial(1, {"/dev/ttyAMA0", 115200, 8, 'O', 2})}},
        {"rtu:7E1:1200:/dev/ttyS1", {Serial(1, {"/dev/ttyS1", 1200, 7, 'E', 1})}},
        {"rtu:rs485:gap=20:/dev/ttyS2", {Serial(1, {"/dev/ttyS2", 9600, 8, 'N', 1, true, 20ms})}},
        {"rtu:gap=0:09600:unit=007:/dev/ttyS2", {Serial(7, {"/dev/ttyS2"})}},
        {std::string("rtu:") + kById, {Serial(1, {kById})}},
        {std::string("rtu:unit=2:") + kByPath, {Serial(2, {kByPath})}},
        // The device runs to the end of the entry, whatever it holds.
        {"rtu:/dev/pts/3", {Serial(1, {"/dev/pts/3"})}},
        {"rtu:/tmp/a b/x=1:2@3", {Serial(1, {"/tmp/a b/x=1:2@3"})}},
        {"rtu:/dev/rtu:unit=5:/x", {Serial(1, {"/dev/rtu:unit=5:/x"})}},
        // Several units on one line, beside a TCP module.
        {"rtu:unit=1:/dev/ttyUSB0,192.0.2.10,rtu:unit=2:/dev/ttyUSB0",
         {Serial(1, {"/dev/ttyUSB0"}), {"192.0.2.10", 502, 1}, Serial(2, {"/dev/ttyUSB0"})}},
        {"rtu:19200:unit=1:/dev/a,rtu:unit=2:19200:/dev/a,rtu:/dev/b",
         {Serial(1, {"/dev/a", 19200}), Serial(2, {"/dev/a", 19200}), Serial(1, {"/dev/b"})}},
        // RTU over TCP takes the TCP syntax after its prefix.
        {"rtu+tcp:192.0.2.20", {OverTcp("192.0.2.20", 502, 1)}},
        {"rtu+tcp:192.0.2.20:4001/3", {OverTcp("192.0.2.20", 4001, 3)}},
        {"rtu+tcp:[2001:db8::7]:4001/247", {OverTcp("2001:db8::7", 4001, 247)}},
        {"rtu+tcp:gateway-2.example/9", {OverTcp("gateway-2.example", 502, 9)}},
        // A TCP module named rtu stays one: the text before its '/' does not end with ':'.
        {"rtu:502/3", {{"rtu", 502, 3}}},
        {"rtu", {{"rtu", 502, 1}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE("QEL_MODBUS='" + c.list + "'");
        const auto parsed = qelmodbus::ParseSettings(c.list.c_str(), nullptr, nullptr);
        // Must be an ASSERT, because the next line dereferences the settings. A failure prints the
        // parser's message and ends the test, so the cases after it do not run.
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->modules, c.modules);
    }
}

// Names come from the parsed values, not from the text of the entry, so the port and unit are
// written even where the entry left them out, and an IPv6 address gets its brackets back to keep
// its colons apart from the port's.
TEST(RtuSettingsTest, MessagesNameASerialUnitByItsDevice)
{
    EXPECT_EQ(Serial(3, {kById}).Name(), std::string("unit 3 on ") + kById);
    EXPECT_EQ(OverTcp("192.0.2.20", 4001, 3).Name(), "rtu+tcp:192.0.2.20:4001/3");
    EXPECT_EQ(OverTcp("2001:db8::7", 1, 1).Name(), "rtu+tcp:[2001:db8::7]:1/1");
    // The extra parentheses are needed: braces do not shield commas from the preprocessor, which
    // would otherwise split the Line into several macro arguments.
    EXPECT_EQ((Line{"/dev/x", 19200, 8, 'E', 1, true, 5ms}.Format()),
              "19200 8E1, RS-485, gap 5 ms");
}

struct MalformedCase
{
    std::string list;
    std::string why; // a part of the line that says what is wrong
};

// Limits are tried one step outside: unit 0 and 248, gap 1001. Options are matched exactly, so
// lower-case 8n1, upper-case RS485 and a leading space are all refused. The eleven-digit baud rate
// is too big for 32 bits and must be refused, not wrapped into some other rate. In the last case a
// good first entry does not save the list: one bad entry fails all of it.
TEST(RtuSettingsTest, AMalformedEntryFailsWithOneLineSayingWhy)
{
    const MalformedCase cases[] = {
        {"rtu:", "names no device"},
        {"rtu:unit=2:", "names no device"},
        {"rtu:dev/ttyUSB0:", "DEVICE an absolute path"},
        {"rtu:unit=0:/dev/x", "unit 'unit=0' is not a number from 1 to 247"},
        {"rtu:unit=248:/dev/x", "from 1 to 247"},
        {"rtu:unit=255:/dev/x", "from 1 to 247"},
        {"rtu:unit=:/dev/x", "from 1 to 247"},
        {"rtu:unit=-1:/dev/x", "from 1 to 247"},
        {"rtu:unit=1:unit=2:/dev/x", "gives the unit twice"},
        {"rtu:9601:/dev/x", "baud rate '9601' is not one a serial port can be set to"},
        {"rtu:0:/dev/x", "baud rate '0'"},
        {"rtu:99999999999:/dev/x", "baud rate"},
        {"rtu:9600:19200:/dev/x", "gives the baud rate twice"},
        {"rtu:8N3:/dev/x", "'8N3' is not an option"},
        {"rtu:9N1:/dev/x", "'9N1' is not an option"},
        {"rtu:8n1:/dev/x", "'8n1' is not an option"},
        {"rtu:8N1:8E1:/dev/x", "twice"},
        {"rtu:rs485:rs485:/dev/x", "gives rs485 twice"},
        {"rtu:RS485:/dev/x", "'RS485' is not an option"},
        {"rtu:gap=1001:/dev/x", "gap 'gap=1001' is not a number of milliseconds from 0 to 1000"},
        {"rtu:gap=5ms:/dev/x", "gap 'gap=5ms'"},
        {"rtu::/dev/x", "'' is not an option"},
        {"rtu: 9600:/dev/x", "' 9600' is not an option"},
        {"rtu+tcp:", "names no host"},
        {"rtu+tcp:192.0.2.20/0",
         "'rtu+tcp:192.0.2.20/0': unit '0' of '192.0.2.20/0' is not a number from 1 to 247"},
        // RTU over TCP's units are RTU's, stated by its rule, not by TCP's.
        {"rtu+tcp:192.0.2.20:502/248", "unit '248' of '192.0.2.20:502/248' is not a number from "
                                       "1 to 247 (RTU over TCP"},
        {"rtu+tcp:192.0.2.20/255", "from 1 to 247"},
        {"rtu+tcp:192.0.2.20:0", "port '0'"},
        {"rtu+tcp:/dev/ttyUSB0", "(RTU over TCP is rtu+tcp:HOST[:PORT][/UNIT])"},
        {"rtu:unit=1:/dev/a,rtu:19200:unit=2:/dev/a",
         "the units on /dev/a give it different settings (9600 8N1, 19200 8N1)"},
        {"rtu:/dev/a,rtu:rs485:unit=2:/dev/a", "(9600 8N1, 9600 8N1, RS-485)"},
        {"rtu:gap=5:/dev/a,rtu:unit=2:/dev/a", "(9600 8N1, gap 5 ms, 9600 8N1)"},
        {"192.0.2.1,rtu:9601:/dev/x", "baud rate '9601'"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE("QEL_MODBUS='" + c.list + "'");
        const auto parsed = qelmodbus::ParseSettings(c.list.c_str(), nullptr, nullptr);
        EXPECT_FALSE(parsed.settings);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix. The line must quote the whole list, even when only one entry is wrong.
        EXPECT_EQ(parsed.error.rfind("QEL_MODBUS='" + c.list + "': ", 0), 0) << parsed.error;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
        // The message carries no newline of its own, so it stays a single line when printed.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

} // namespace
