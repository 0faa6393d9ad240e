// What every backend of libqel.so shares: the one list of statuses, the
// one reading of a number in a setting, the one way a message leaves the
// library, and the guard that turns an exception into kInternalError with
// one line.
#include "driver/Guarded.h"
#include "driver/Log.h"
#include "driver/Number.h"
#include "driver/Status.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// A status is a number the caller keeps (the record's status column, a
// board maker's manual, the README's table): none may move.
TEST(StatusTest, EveryStatusKeepsItsNumber)
{
    const struct
    {
        qel::Status status;
        int number;
    } cases[] = {
        {qel::kOk, 0},          {qel::kNotOpen, 1},        {qel::kBadSetting, 2},
        {qel::kNoSuchBoard, 3}, {qel::kNoSuchPort, 4},     {qel::kNoSuchAddress, 5},
        {qel::kNoWord, 6},      {qel::kDown, 7},           {qel::kFailed, 8},
        {qel::kRefused, 9},     {qel::kInternalError, 10}, {qel::kStale, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(c.status), c.number);
}

// Each row gives a text and an inclusive range: 65535 passes with a maximum of 65535 and 65536
// does not. A leading zero does not mean octal, so 050 is 50 and not 40.
TEST(ParseDecimalTest, DigitsOnlyLeadingZerosAllowedWithinTheRange)
{
    const struct
    {
        const char* text;
        std::uint32_t min, max;
        // std::nullopt marks a text that must be refused. 4294967296 is 2^32 and would wrap to 0
        // in 32 bits; 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64. Both wrapped
        // values lie inside their row's range, so a range check after wrapping would let them
        // through.
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"0", 0, 65535, 0},
        {"65535", 0, 65535, 65535},
        {"050", 1, 10000, 50},
        {"0000002", 0, 65535, 2},
        {"00000000000000000000000000000001", 1, 1, 1},
        {"000", 1, 10000, std::nullopt}, // zero is below 1, whatever its spelling
        {"65536", 0, 65535, std::nullopt},
        {"10001", 1, 10000, std::nullopt},
        {"4294967296", 0, 4294967295u, std::nullopt},
        {"18446744073709551617", 0, 4294967295u, std::nullopt}, // wraps a 64-bit value
        {"4294967295", 0, 4294967295u, 4294967295u},
        {"", 0, 65535, std::nullopt},
        {" 1", 0, 65535, std::nullopt},
        {"1 ", 0, 65535, std::nullopt},
        {"+1", 0, 65535, std::nullopt},
        {"-0", 0, 65535, std::nullopt},
        {"0x10", 0, 65535, std::nullopt},
        {"1e3", 0, 65535, std::nullopt},
        {"1.0", 0, 65535, std::nullopt},
        {"\xd9\xa3", 0, 65535, std::nullopt}, // a digit, but not an ASCII one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' in " + std::to_string(c.min) + "-" +
                     std::to_string(c.max));
        EXPECT_EQ(qel::ParseDecimal(c.text, c.min, c.max), c.value);
    }
}

TEST(LogTest, EveryMessageIsOneLineWithItsBackendsPrefix)
{
    const struct
    {
        const char* backend;
        // A std::string, so that the row with a NUL inside can give its length, 3 + 1 + 4 = 8, and
        // keep the bytes after it.
        std::string message;
        std::string line;
    } cases[] = {
        {"sim", "QEL_SIM_BOARDS='x' is bad", "qel-sim: QEL_SIM_BOARDS='x' is bad\n"},
        {"modbus", "", "qel-modbus: \n"},
        {"modbus", "a\nb\r\x7f", "qel-modbus: a\\x0ab\\x0d\\x7f\n"},
        {"rtu", std::string("nul\0here", 8), "qel-rtu: nul\\x00here\n"},
        {"sim", "caf\xc3\xa9 %s %n", "qel-sim: caf\xc3\xa9 %s %n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // In place before the call, and new for each row, so the text holds that row's output
        // alone.
        StderrCapture capture;
        qel::Log(c.backend, c.message);
        EXPECT_EQ(capture.Text(), c.line);
    }
}

// The rows cover a plain return, two exceptions derived from std::exception, whose what() ends the
// line, and a thrown int, which has no what() and gets a fixed wording.
TEST(GuardedTest, AnExceptionInsideGivesInternalErrorAndOneLine)
{
    const struct
    {
        std::function<std::uint16_t()> call;
        std::uint16_t status;
        // Empty for the first row: a status returned normally, even a non-zero one such as
        // kNoSuchPort, passes through and prints nothing.
        std::string line;
    } cases[] = {
        {[] { return std::uint16_t(qel::kNoSuchPort); }, qel::kNoSuchPort, ""},
        {[]() -> std::uint16_t { throw std::bad_alloc(); }, qel::kInternalError,
         "qel-modbus: internal error in QEL_SendSABoard: std::bad_alloc\n"},
        {[]() -> std::uint16_t { throw std::runtime_error("line\nbreak"); }, qel::kInternalError,
         "qel-modbus: internal error in QEL_SendSABoard: line\\x0abreak\n"},
        {[]() -> std::uint16_t { throw 42; }, qel::kInternalError,
         "qel-modbus: internal error in QEL_SendSABoard: an exception of unknown type\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StderrCapture capture;
        EXPECT_EQ(qel::Guarded("modbus", "QEL_SendSABoard", c.call), c.status);
        EXPECT_EQ(capture.Text(), c.line);
    }
}

} // namespace
