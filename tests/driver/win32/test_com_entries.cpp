// The serial entries as Windows has them: DEVICE a COM port's name, COMn or
// \\.\COMn in any case, named COMn from then on; the options as on Linux.
// And how the ports a machine has are listed in a line.
#include "driver/modbus/Settings.h"
#include "driver/modbus/win32/PortNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qelmodbus::Endpoint;
using qelmodbus::Framing;
using qelmodbus::Line;

// The endpoint expected of a serial entry: an empty host and port 502, with only unit and line
// differing between cases. Fields a case leaves out of the line keep their defaults, 9600 8N1 as
// the message about COM2 below spells them.
Endpoint Serial(std::uint8_t unit, Line line)
{
    return {"", 502, unit, Framing::Rtu, std::move(line)};
}

// Options stand between 'rtu:' and the device, which comes last: 'unit=3:19200:8E1:COM4' gives
// unit 3 on COM4 at 19200 baud, 8 data bits, even parity and 1 stop bit. A serial entry naming no
// unit gets unit 1.
TEST(ComEntriesTest, EachEntryNamesItsPortLineSettingsAndUnit)
{
    const struct
    {
        std::string list;
        std::vector<Endpoint> modules;
    } cases[] = {
        {"rtu:COM3", {Serial(1, {"COM3"})}},
        {"rtu:com3", {Serial(1, {"COM3"})}},
        {"rtu:\\\\.\\COM12", {Serial(1, {"COM12"})}},
        {"rtu:COM255", {Serial(1, {"COM255"})}},
        {"rtu:unit=3:19200:8E1:COM4", {Serial(3, {"COM4", 19200, 8, 'E', 1})}},
        {"rtu:rs485:gap=20:COM1", {Serial(1, {"COM1", 9600, 8, 'N', 1, true, 20ms})}},
        // One port however it is written: one line, its units sharing it.
        {"rtu:unit=1:COM5,rtu:unit=2:\\\\.\\com5", {Serial(1, {"COM5"}), Serial(2, {"COM5"})}},
        // TCP modules named rtu, and RTU over TCP, as on Linux.
        {"rtu:502/3", {{"rtu", 502, 3}}},
        {"rtu+tcp:192.0.2.20:4001/3", {{"192.0.2.20", 4001, 3, Framing::RtuOverTcp, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("QEL_MODBUS='" + c.list + "'");
        const auto parsed = qelmodbus::ParseSettings(c.list.c_str(), nullptr, nullptr);
        // The settings are dereferenced next, so a refused list must end the test here, with its
        // reason printed.
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->modules, c.modules);
    }
}

TEST(ComEntriesTest, AMalformedEntryFailsWithOneLineSayingWhy)
{
    const struct
    {
        std::string list;
        // Only a part of the message, looked for anywhere in it; how the message opens is checked
        // separately.
        std::string why;
    } cases[] = {
        {"rtu:", "'rtu:' names no device (a port, such as COM3)"},
        {"rtu:9600:", "names no device (a port, such as COM3)"},
        {"rtu:COM0", "names 'COM0', which is no port's name (COM1 to COM255)"},
        {"rtu:COM256", "names 'COM256', which is no port's name"},
        {"rtu:COM03", "names 'COM03'"},
        {"rtu:COMX", "names 'COMX'"},
        {"rtu:\\\\.\\", "names '\\\\.\\', which is no port's name"},
        {"rtu:/dev/ttyUSB0", "DEVICE a port such as COM3"},
        {"rtu:9601:COM3", "baud rate '9601' is not one a serial port can be set to"},
        {"rtu:unit=1:COM2,rtu:19200:unit=2:COM2",
         "the units on COM2 give it different settings (9600 8N1, 19200 8N1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("QEL_MODBUS='" + c.list + "'");
        const auto parsed = qelmodbus::ParseSettings(c.list.c_str(), nullptr, nullptr);
        EXPECT_FALSE(parsed.settings);
        // Searching backwards from position 0 can match only at the very start, so the message
        // must open with the whole list as it was given, even where that holds two entries.
        EXPECT_EQ(parsed.error.rfind("QEL_MODBUS='" + c.list + "': ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
    }
}

TEST(ComEntriesTest, APortsNumberAndPathAndTheListOfPortsThere)
{
    using namespace qelmodbus::win32;
    const struct
    {
        const char* device;
        unsigned number;
    } numbers[] = {{"COM1", 1},   {"com9", 9}, {"\\\\.\\COM10", 10}, {"Com255", 255},
                   {"COM256", 0}, {"COM0", 0}, {"COM01", 0},         {"COM", 0},
                   {"COM1 ", 0},  {"LPT1", 0}, {"\\\\?\\COM1", 0},   {"", 0}};
    for (const auto& n : numbers)
        EXPECT_EQ(PortNumber(n.device), n.number) << n.device;
    // Windows opens ports from COM10 up only by this prefixed form; the plain name works no
    // further than COM9.
    EXPECT_EQ(PortPath(12), "\\\\.\\COM12");
    EXPECT_EQ(PortsThere({}), "this machine has no serial port");
    EXPECT_EQ(PortsThere({"COM4"}), "this machine has COM4");
    // Commas join the names up to the last, which 'and' joins.
    EXPECT_EQ(PortsThere({"COM1", "COM3", "COM10"}), "this machine has COM1, COM3 and COM10");
}

} // namespace
