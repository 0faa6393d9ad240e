// Modbus TCP's frames as the backend sends them, and the checks of its header
// that every reply passes before its PDU is read (the PDU's own checks are
// the RTU frames', test_rtu_frame): frames written out byte by byte.
#include "driver/modbus/MbapFrame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qelmodbus::Function;
using qelmodbus::Reply;
using qelmodbus::Request;
using Bytes = std::vector<std::uint8_t>;

// Pins the encoder's exact bytes. The length field counts everything after itself, the unit and
// the PDU: 6 for a read (1 + 5) and 9 for a multiple write (1 + 8).
TEST(MbapFrameTest, EachRequestIsItsTransactionProtocolZeroItsLengthItsUnitAndItsPdu)
{
    const struct
    {
        // Unit, function, address and the word to write, which stays 0 for reads. A bit read asks
        // for 16 inputs (0x0010), a register read for one.
        Request request;
        std::uint16_t transaction;
        // Registers travel high byte first (0x000A as 00 0A), but coils go low byte first, since
        // the first data byte holds the lowest addresses: 0x8005 becomes 05 80.
        Bytes frame;
    } cases[] = {
        {{1, Function::ReadInputBits, 0x0010, 0},
         0x0001,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x02, 0x00, 0x10, 0x00, 0x10}},
        {{7, Function::ReadInputRegisters, 3, 0},
         0xA0B1,
         {0xA0, 0xB1, 0x00, 0x00, 0x00, 0x06, 0x07, 0x04, 0x00, 0x03, 0x00, 0x01}},
        {{10, Function::WriteCoils, 0x30, 0x8005},
         0x0102,
         {0x01, 0x02, 0x00, 0x00, 0x00, 0x09, 0x0A, 0x0F, 0x00, 0x30, 0x00, 0x10, 0x02, 0x05,
          0x80}},
        {{1, Function::WriteRegisters, 1, 0x000A},
         0xFFFF,
         {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x09, 0x01, 0x10, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00,
          0x0A}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelmodbus::EncodeMbap(c.request, c.transaction), c.frame);
}

TEST(MbapFrameTest, AReplyIsTakenOnlyWhenItsHeaderIsTheRequestsExactly)
{
    // Unit 5 and function 0x04, so a fitting reply has 05 after the length and carries one
    // register; its exception has the function's top bit set, 0x84.
    const Request reg{5, Function::ReadInputRegisters, 4, 0};
    // A single-register write is answered by an echo of its address and value, here 00 09 BE EF.
    const Request hold{5, Function::WriteRegister, 9, 0xBEEF};
    constexpr std::uint16_t kTransaction = 0x1234;
    using K = Reply::Kind;
    const std::string kFits = "a reply that does not fit the request";
    const struct
    {
        const char* what;
        Request request;
        Bytes reply;
        K kind;
        // Stays 0 unless a read succeeded: the echo carries 0xBEEF, yet yields no word.
        std::uint16_t word;
        // Empty for an exception too: Refused is told by the kind alone. A wrong unit has a text
        // of its own, which names the unit asked.
        std::string why;
    } cases[] = {
        {"a register", reg, {0x12, 0x34, 0, 0, 0, 5, 5, 0x04, 0x02, 0xAB, 0xCD}, K::Ok, 0xABCD, ""},
        {"an echo", hold, {0x12, 0x34, 0, 0, 0, 6, 5, 0x06, 0, 9, 0xBE, 0xEF}, K::Ok, 0, ""},
        {"an exception", reg, {0x12, 0x34, 0, 0, 0, 3, 5, 0x84, 0x02}, K::Refused, 0, ""},
        {"another transaction",
         reg,
         {0x12, 0x35, 0, 0, 0, 5, 5, 0x04, 0x02, 0xAB, 0xCD},
         K::Garbled,
         0,
         kFits},
        {"another protocol",
         reg,
         {0x12, 0x34, 0, 1, 0, 5, 5, 0x04, 0x02, 0xAB, 0xCD},
         K::Garbled,
         0,
         kFits},
        {"another unit",
         reg,
         {0x12, 0x34, 0, 0, 0, 5, 6, 0x04, 0x02, 0xAB, 0xCD},
         K::Garbled,
         0,
         "a reply from a unit other than 5"},
        {"a length that is not the frame's",
         reg,
         {0x12, 0x34, 0, 0, 0, 4, 5, 0x04, 0x02, 0xAB, 0xCD},
         K::Garbled,
         0,
         kFits},
        {"a length that is the frame's, a PDU that is not the reply's",
         reg,
         {0x12, 0x34, 0, 0, 0, 4, 5, 0x04, 0x02, 0xAB},
         K::Garbled,
         0,
         kFits},
        {"a header alone", reg, {0x12, 0x34, 0, 0, 0, 1, 5}, K::Garbled, 0, kFits},
        {"a byte count that is not the reply's",
         reg,
         {0x12, 0x34, 0, 0, 0, 5, 5, 0x04, 0x03, 0xAB, 0xCD},
         K::Garbled,
         0,
         kFits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply =
            qelmodbus::DecodeMbap(c.request, kTransaction, c.reply.data(), c.reply.size());
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.why, c.why);
        EXPECT_EQ(reply.word, c.word);
    }
}

// Until the header is in, a normal reply's length is read at most (an
// exception's is shorter, and nothing follows it); then the header's length,
// never more than the longest reply.
TEST(MbapFrameTest, AReplysLengthIsItsHeadersOnceTheHeaderIsIn)
{
    // A normal reply to this read takes 11 bytes: 7 of header, function, byte count and two data
    // bytes. The write's takes 12: header, function, address and count.
    const Request read{1, Function::ReadInputBits, 0, 0};
    const Request write{1, Function::WriteCoils, 0, 0};
    const std::uint8_t exception[] = {0, 1, 0, 0, 0, 3};
    // Announces 0x0100 bytes after the first six, 262 in all, so the cap decides the result.
    const std::uint8_t huge[] = {0, 1, 0, 0, 0x01, 0x00};
    EXPECT_EQ(qelmodbus::MbapReplyLength(read, exception, 0), 11u);
    // Five bytes still lack the length's low byte, so the request alone sets the answer.
    EXPECT_EQ(qelmodbus::MbapReplyLength(read, exception, 5), 11u);
    EXPECT_EQ(qelmodbus::MbapReplyLength(write, exception, 0), 12u);
    // With six bytes in, the length 3 counts from there: 6 + 3 = 9.
    EXPECT_EQ(qelmodbus::MbapReplyLength(read, exception, 6), 9u);
    EXPECT_EQ(qelmodbus::MbapReplyLength(read, huge, 6), qelmodbus::kLongestMbapReply);
}

} // namespace
