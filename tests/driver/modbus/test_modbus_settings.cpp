// The Modbus TCP backend's three settings: what each well-formed value
// means, and that every malformed one fails the open with one line on stderr
// naming the setting and the value, without touching the network.
#include "ModbusFixture.h"
#include "driver/modbus/Settings.h"
#include "support/StderrCapture.h"

#include <string>
#include <vector>

namespace {

using qelmodbus::Endpoint;

// One row of the accepted lists: the text of the setting and the modules it must give. The vectors
// are compared whole, so the order of the modules counts as much as their fields.
struct ListCase
{
    const char* list;
    std::vector<Endpoint> modules;
};

// Each row goes straight to ParseSettings with the other settings null, so no driver is opened and
// no host has to exist. The checks on the table and the timeout pin the defaults that hold when
// only the list is given.
TEST(ModbusSettingsTest, EachEntryNamesItsHostPortAndUnit)
{
    // A port left out becomes 502 and a unit left out becomes 1. Brackets keep the colons of an
    // IPv6 address apart from the one before the port and are not part of the stored host:
    // "[2001:db8::5]:503/2" gives host 2001:db8::5, port 503, unit 2. An empty list is valid and
    // means no modules, and "h,h" stays two modules, since duplicates are not merged.
    const ListCase cases[] = {
        {"", {}},
        {"192.0.2.10", {{"192.0.2.10", 502, 1}}},
        {"192.0.2.10:1502", {{"192.0.2.10", 1502, 1}}},
        {"192.0.2.10/0", {{"192.0.2.10", 502, 0}}},
        {"192.0.2.10:1/255", {{"192.0.2.10", 1, 255}}},
        {"192.0.2.10/247", {{"192.0.2.10", 502, 247}}},
        {"10.0.0.1:65535/7", {{"10.0.0.1", 65535, 7}}},
        {"[::1]", {{"::1", 502, 1}}},
        {"[2001:db8::5]:503/2", {{"2001:db8::5", 503, 2}}},
        {"[::ffff:192.0.2.1]/9", {{"::ffff:192.0.2.1", 502, 9}}},
        {"io-rack-3.example", {{"io-rack-3.example", 502, 1}}},
        {"localhost:5020", {{"localhost", 5020, 1}}},
        {"A1:502/3", {{"A1", 502, 3}}},
        {"h:0000502/0001", {{"h", 502, 1}}},
        {"a,b:1,[::2]/3", {{"a", 502, 1}, {"b", 1, 1}, {"::2", 502, 3}}},
        {"h,h", {{"h", 502, 1}, {"h", 502, 1}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string("QEL_MODBUS='") + c.list + "'");
        const auto parsed = qelmodbus::ParseSettings(c.list, nullptr, nullptr);
        // The settings are there only when the parse succeeded, so this must stop the test before
        // the lines below dereference them.
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->modules, c.modules);
        EXPECT_EQ(parsed.settings->table, qelmodbus::Table::Bits);
        EXPECT_EQ(parsed.settings->timeout, std::chrono::milliseconds(50));
    }
}

TEST(ModbusSettingsTest, TheTableAndTheTimeoutTakeTheirNamedValues)
{
    // The rows with 10 and 10000 are the two ends of the accepted range; kMalformed holds their
    // refused neighbours, 9 and 10001. A leading zero does not mean octal: "0250" is 250 ms, not
    // 168.
    const struct
    {
        const char* table;
        const char* timeout;
        qelmodbus::Table expectedTable;
        int expectedMs;
    } cases[] = {
        {nullptr, nullptr, qelmodbus::Table::Bits, 50},
        {"bits", "10", qelmodbus::Table::Bits, 10}, // the shortest that works
        {"registers", "10000", qelmodbus::Table::Registers, 10000},
        {"registers", "0250", qelmodbus::Table::Registers, 250},
        // Leading zeros are only zeros, as in every setting of every backend.
        {"bits", "000050", qelmodbus::Table::Bits, 50},
        {nullptr, "00000000010000", qelmodbus::Table::Bits, 10000},
    };
    for (const auto& c : cases) {
        // The list is a fixed valid host, so a failure here can come only from the table or the
        // timeout.
        const auto parsed = qelmodbus::ParseSettings("h", c.table, c.timeout);
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->table, c.expectedTable);
        EXPECT_EQ(parsed.settings->timeout.count(), c.expectedMs);
    }
}

TEST(ModbusSettingsTest, RestoreIsOnUnlessSetToNo)
{
    // Null stands for a variable that is not set. It differs from an empty value, which kMalformed
    // expects to be refused.
    const struct
    {
        const char* value;
        bool restore;
    } cases[] = {{nullptr, true}, {"yes", true}, {"no", false}};
    for (const auto& c : cases) {
        const auto parsed = qelmodbus::ParseSettings("h", nullptr, nullptr, c.value);
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->restore, c.restore) << (c.value ? c.value : "unset");
    }
}

TEST(ModbusSettingsTest, MessagesNameTheModuleAsTheListDoes)
{
    // The port and unit are written out even where they equal the defaults, and an IPv6 host gets
    // its brackets back. The extra parentheses are needed because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ((Endpoint{"192.0.2.10", 502, 1}.Name()), "192.0.2.10:502/1");
    EXPECT_EQ((Endpoint{"2001:db8::5", 503, 0}.Name()), "[2001:db8::5]:503/0");
    EXPECT_EQ((Endpoint{"plc", 1, 255}.Name()), "plc:1/255");
}

class ModbusOpenTest : public ModbusFixture
{
};

// Opening succeeds whether or not the modules can be reached, because the count comes from the
// list alone. The sentinel in total shows up if an open reports success without writing the count,
// which a start value of 0 would hide in the empty-list row.
TEST_F(ModbusOpenTest, TheBoardCountIsTheLengthOfTheList)
{
    const struct
    {
        const char* list;
        std::uint16_t boards;
    } cases[] = {{"", 0}, {"192.0.2.10", 1}, {"192.0.2.10,192.0.2.11:503,[::1]/4", 3}};
    for (const auto& c : cases) {
        modules.Set(c.list);
        std::uint16_t total = kSentinel;
        StderrCapture capture; // the links report the unreachable ones on their own threads
        EXPECT_EQ(QEL_DriverInit(&total), 0) << c.list;
        EXPECT_EQ(total, c.boards) << c.list;
        // The close comes while the capture is still in scope, so lines the links print up to then
        // do not reach the test's own output. It also lets the next row open afresh with its own
        // list.
        QEL_DriverClose();
    }
}

// A row should spoil one setting only and leave those after it null, since the test works out the
// expected value from which fields are set. The default for restore lets the rows that do not
// concern it stop at four values.
struct MalformedCase
{
    const char* list; // QEL_MODBUS
    const char* table;
    const char* timeout;
    const char* named; // the setting the line names
    const char* restore = nullptr;
};

// Many rows sit just past a limit the accepted lists reach: units 247 and 255 pass while 248, 254
// and 256 fail, and port 65535 passes while 65536 fails. Digits and dots that do not form an IPv4
// address, such as "1.2.3", are refused rather than taken as a host name. "000010001" fails for
// its value, not its length, as "00000000010000" is accepted.
const MalformedCase kMalformed[] = {
    {",", nullptr, nullptr, "QEL_MODBUS"},
    {"a,", nullptr, nullptr, "QEL_MODBUS"},
    {",a", nullptr, nullptr, "QEL_MODBUS"},
    {"a,,b", nullptr, nullptr, "QEL_MODBUS"},
    {" a", nullptr, nullptr, "QEL_MODBUS"},
    {"a b", nullptr, nullptr, "QEL_MODBUS"},
    {":502", nullptr, nullptr, "QEL_MODBUS"},
    {"/1", nullptr, nullptr, "QEL_MODBUS"},
    {"a:", nullptr, nullptr, "QEL_MODBUS"},
    {"a:0", nullptr, nullptr, "QEL_MODBUS"},
    {"a:65536", nullptr, nullptr, "QEL_MODBUS"},
    {"a:99999999999", nullptr, nullptr, "QEL_MODBUS"},
    {"a:-1", nullptr, nullptr, "QEL_MODBUS"},
    {"a:+5", nullptr, nullptr, "QEL_MODBUS"},
    {"a:0x1F6", nullptr, nullptr, "QEL_MODBUS"},
    {"a:502:503", nullptr, nullptr, "QEL_MODBUS"},
    {"a/", nullptr, nullptr, "QEL_MODBUS"},
    {"a/248", nullptr, nullptr, "QEL_MODBUS"},
    {"a/254", nullptr, nullptr, "QEL_MODBUS"},
    {"a/256", nullptr, nullptr, "QEL_MODBUS"},
    {"a/x", nullptr, nullptr, "QEL_MODBUS"},
    {"a/1/2", nullptr, nullptr, "QEL_MODBUS"},
    {"a:502/1:2", nullptr, nullptr, "QEL_MODBUS"},
    {"256.1.1.1", nullptr, nullptr, "QEL_MODBUS"},
    {"1.2.3", nullptr, nullptr, "QEL_MODBUS"},
    {"1234", nullptr, nullptr, "QEL_MODBUS"},
    {"::1", nullptr, nullptr, "QEL_MODBUS"},
    {"2001:db8::5:502", nullptr, nullptr, "QEL_MODBUS"},
    {"[::1", nullptr, nullptr, "QEL_MODBUS"},
    {"[]", nullptr, nullptr, "QEL_MODBUS"},
    {"[::1]502", nullptr, nullptr, "QEL_MODBUS"},
    {"[::1]:", nullptr, nullptr, "QEL_MODBUS"},
    {"[192.0.2.1]", nullptr, nullptr, "QEL_MODBUS"},
    {"[fe80::1%eth0]", nullptr, nullptr, "QEL_MODBUS"},
    {"-a", nullptr, nullptr, "QEL_MODBUS"},
    {"a-", nullptr, nullptr, "QEL_MODBUS"},
    {"a..b", nullptr, nullptr, "QEL_MODBUS"},
    {"a.", nullptr, nullptr, "QEL_MODBUS"},
    {"a_b", nullptr, nullptr, "QEL_MODBUS"},
    {"h\xc3\xa9", nullptr, nullptr, "QEL_MODBUS"},
    {"a\nb", nullptr, nullptr, "QEL_MODBUS"},
    {"ok,bad:port", nullptr, nullptr, "QEL_MODBUS"},
    {"a", "", nullptr, "QEL_MODBUS_TABLE"},
    {"a", "bit", nullptr, "QEL_MODBUS_TABLE"},
    {"a", "Bits", nullptr, "QEL_MODBUS_TABLE"},
    {"a", "registers ", nullptr, "QEL_MODBUS_TABLE"},
    {"a", "coils", nullptr, "QEL_MODBUS_TABLE"},
    {"a", nullptr, "", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "0", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "10001", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "-5", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "50ms", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "1e3", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, " 50", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "0000", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, "000010001", "QEL_MODBUS_TIMEOUT_MS"},
    {"a:00000", nullptr, nullptr, "QEL_MODBUS"},
    {"a", nullptr, "1", "QEL_MODBUS_TIMEOUT_MS"}, // shorter than any reply takes
    {"a", nullptr, "9", "QEL_MODBUS_TIMEOUT_MS"},
    {"a", nullptr, nullptr, "QEL_MODBUS_RESTORE", ""},
    {"a", nullptr, nullptr, "QEL_MODBUS_RESTORE", "off"},
    {"a", nullptr, nullptr, "QEL_MODBUS_RESTORE", "No"},
    {"a", nullptr, nullptr, "QEL_MODBUS_RESTORE", "0"},
};

// The value as the line shows it: control characters as \xNN.
std::string Shown(const char* value)
{
    // Newline is the only control character in kMalformed, so it is the only one handled; a row
    // with another one needs a case here. "a\nb" becomes the letter a, the four characters \x0a,
    // then b, while the bytes of "h\xc3\xa9" pass unchanged.
    std::string shown;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p == '\n')
            shown += "\\x0a";
        else
            shown += *p;
    }
    return shown;
}

TEST_F(ModbusOpenTest, AMalformedSettingFailsTheOpenWithOneLineNamingIt)
{
    for (const MalformedCase& c : kMalformed) {
        // Picks the spoiled value by testing for null, not for empty, so a row whose table is ""
        // yields "" and not the list's "a". The list comes last because every row has one.
        const char* value = c.restore   ? c.restore
                            : c.timeout ? c.timeout
                            : c.table   ? c.table
                                        : c.list;
        SCOPED_TRACE(std::string(c.named) + "='" + value + "'");
        // All four are set for every row, the null ones too. Otherwise the last bad table,
        // "coils", would still be in place when the timeout rows run, and the line would name the
        // wrong setting.
        modules.Set(c.list);
        table.Set(c.table);
        timeout.Set(c.timeout);
        restore.Set(c.restore);
        std::uint16_t total = kSentinel;
        StderrCapture capture;
        EXPECT_NE(QEL_DriverInit(&total), 0);
        const std::string printed = capture.Text();
        // Exactly one newline rules out both a second message and a raw newline copied from the
        // value.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the wording of the reason after the value free.
        EXPECT_EQ(
            printed.rfind("qel-modbus: " + std::string(c.named) + "='" + Shown(value) + "'", 0), 0)
            << printed;
        // Nothing is open behind the failed open.
        std::uint16_t word = kSentinel;
        EXPECT_NE(QEL_ReceiveRABoard(0, 0, 8, &word), 0);
        // A receive that fails must leave the caller's word as it was.
        EXPECT_EQ(word, kSentinel);
    }
}

// QEL_MODBUS unset: the simulated board set, whatever the other two say.
TEST_F(ModbusOpenTest, WithoutAModuleListTheSimulatedBoardsStandIn)
{
    SavedVariable simBoards("QEL_SIM_BOARDS", "3");
    // Either value would fail the open if a module list were set. The successful open and the
    // empty stderr below show that they are not even looked at.
    table.Set("nonsense");
    timeout.Set("x");
    std::uint16_t total = 0;
    StderrCapture capture;
    ASSERT_EQ(QEL_DriverInit(&total), 0);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(total, 3);
    // Boards count from 0, so 2 is the last of the three. The word sent to 7 is read back at 15,
    // which needs no module on the network.
    ASSERT_EQ(QEL_SendSABoard(2, 1, 7, 0x1234), 0);
    EXPECT_EQ(Read(2, 1, 15), 0x1234);
}

} // namespace
