// RTU frames as RTU over TCP sends them, and the checks every reply passes
// before its word is taken: frames written out byte by byte, their CRCs
// those the protocol's own examples give.
#include "driver/modbus/Crc16.h"
#include "driver/modbus/RtuFrame.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qelmodbus::Function;
using qelmodbus::Reply;
using qelmodbus::Request;
using Bytes = std::vector<std::uint8_t>;

// The table holds each CRC as a number, not in the order it travels: 0xCA31 here is the 0x31, 0xCA
// that ends the register read in the next test. The empty frame gives 0xFFFF, the value the
// calculation starts from, so a null or empty buffer must come through with no byte read.
TEST(RtuFrameTest, TheCrcIsTheProtocolsSentLowByteFirst)
{
    const struct
    {
        Bytes frame;
        std::uint16_t crc;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xCDC5},
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x01}, 0xCA31},
        {{}, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelmodbus::Crc16(c.frame.data(), c.frame.size()), c.crc);
}

// Whole frames are compared, so a missing or extra byte fails as surely as a wrong one. A read's
// Request carries no count: the encoder supplies it from the function, 16 (0x0010) for input bits
// and 1 for a register, and the request's last field, 0 here, does not appear in the frame.
TEST(RtuFrameTest, EachRequestIsTheUnitTheFunctionItsDataAndTheCrc)
{
    const struct
    {
        Request request;
        Bytes frame;
    } cases[] = {
        {{1, Function::ReadInputBits, 0x0010, 0}, {0x01, 0x02, 0x00, 0x10, 0x00, 0x10, 0x78, 0x03}},
        {{1, Function::ReadInputRegisters, 0, 0}, {0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x31, 0xCA}},
        {{3, Function::WriteRegister, 7, 0x00FF}, {0x03, 0x06, 0x00, 0x07, 0x00, 0xFF, 0x79, 0xA9}},
        // Coil 0x30 + n is bit n: the low byte of the word goes first.
        {{10, Function::WriteCoils, 0x30, 0x8005},
         {0x0A, 0x0F, 0x00, 0x30, 0x00, 0x10, 0x02, 0x05, 0x80, 0x96, 0x10}},
        // One register as a list: count 1, two bytes, the high byte first.
        {{1, Function::WriteRegisters, 0x0001, 0x000A},
         {0x01, 0x10, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x0A, 0x27, 0x86}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelmodbus::EncodeRequest(c.request), c.frame);
}

// `frame` with its CRC appended, or with `crcFix` added to the CRC's low byte.
Bytes WithCrc(Bytes frame, std::uint8_t crcFix = 0)
{
    // Taken before anything is appended, since the CRC must not cover its own two bytes.
    const std::uint16_t crc = qelmodbus::Crc16(frame.data(), frame.size());
    // The cast wraps at 256, so a low byte of 0xFF with a fix of 1 becomes 0x00. A fix of 1
    // therefore spoils the CRC whatever its value, and leaves the high byte alone.
    frame.push_back(std::uint8_t((crc & 0xFF) + crcFix));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// One reply and the full result expected from decoding it. The loop compares all four result
// fields in each case, so a field that does not apply to the kind must be 0 or empty, not left out
// of account.
struct ReplyCase
{
    const char* what;
    Request request;
    Bytes reply;
    Reply::Kind kind;
    std::uint16_t word; // for Ok
    std::uint8_t code;  // for Refused
    std::string why;    // for Garbled
};

// Apart from the cases that are about the CRC, each bad reply carries a valid one, so it can be
// turned down only for the field its name gives. Most frames get theirs from WithCrc, which relies
// on Crc16 itself; the few with the CRC written out keep the decoder tied to fixed bytes.
TEST(RtuFrameTest, AReplyIsTakenOnlyWhenItFitsTheRequestExactly)
{
    // A reply to a read holds no address, so 0x20 cannot be checked against it. Its data bytes
    // come low byte first, unlike a register's: 0x00, 0xAA is the word 0xAA00, while 0x12, 0x34
    // from a register is 0x1234.
    const Request bits{0x11, Function::ReadInputBits, 0x20, 0};
    const Request reg{1, Function::ReadInputRegisters, 4, 0};
    // The echo of a coil write gives the address and the count of 16, not the word, so nothing in
    // an accepted reply shows 0x1234.
    const Request coils{2, Function::WriteCoils, 0x10, 0x1234};
    const Request hold{2, Function::WriteRegister, 9, 0xBEEF};
    // The address needs both of its bytes: the wrong echo address below, 0x0009, differs from
    // 0x0109 only in the high one, which a check of the low byte alone would let through.
    const Request list{2, Function::WriteRegisters, 0x0109, 0xBEEF};
    using K = Reply::Kind;
    // A wrong function, byte count, echo or length all share this text. Only a bad CRC and a wrong
    // unit have words of their own.
    const std::string kFits = "a reply that does not fit the request";
    const ReplyCase cases[] = {
        {"inputs", bits, {0x11, 0x02, 0x02, 0x00, 0xAA, 0xF8, 0x04}, K::Ok, 0xAA00, 0, ""},
        {"a register", reg, WithCrc({0x01, 0x04, 0x02, 0x12, 0x34}), K::Ok, 0x1234, 0, ""},
        {"a coil echo", coils, WithCrc({0x02, 0x0F, 0x00, 0x10, 0x00, 0x10}), K::Ok, 0, 0, ""},
        {"a register echo", hold, WithCrc({0x02, 0x06, 0x00, 0x09, 0xBE, 0xEF}), K::Ok, 0, 0, ""},
        {"a register list echo", list, WithCrc({0x02, 0x10, 0x01, 0x09, 0x00, 0x01}), K::Ok, 0, 0,
         ""},
        {"an exception", reg, {0x01, 0x84, 0x02, 0xC2, 0xC1}, K::Refused, 0, 2, ""},
        {"a gateway exception", bits, WithCrc({0x11, 0x82, 0x0B}), K::Refused, 0, 0x0B, ""},
        {"a bad CRC",
         bits,
         {0x11, 0x02, 0x02, 0x00, 0xAA, 0xF8, 0x05},
         K::Garbled,
         0,
         0,
         "a reply with a bad CRC"},
        {"a bad CRC on an exception",
         reg,
         {0x01, 0x84, 0x02, 0xC2, 0xC2},
         K::Garbled,
         0,
         0,
         "a reply with a bad CRC"},
        {"another unit", reg, WithCrc({0x02, 0x04, 0x02, 0x12, 0x34}), K::Garbled, 0, 0,
         "a reply from a unit other than 1"},
        {"another function", reg, WithCrc({0x01, 0x03, 0x02, 0x12, 0x34}), K::Garbled, 0, 0, kFits},
        {"another function's exception", reg, WithCrc({0x01, 0x83, 0x02}), K::Garbled, 0, 0, kFits},
        {"a wrong byte count on inputs", bits, WithCrc({0x11, 0x02, 0x03, 0x00, 0xAA}), K::Garbled,
         0, 0, kFits},
        {"a wrong byte count", reg, WithCrc({0x01, 0x04, 0x04, 0x12, 0x34}), K::Garbled, 0, 0,
         kFits},
        {"a wrong echo address", hold, WithCrc({0x02, 0x06, 0x00, 0x08, 0xBE, 0xEF}), K::Garbled, 0,
         0, kFits},
        {"a wrong echo value", hold, WithCrc({0x02, 0x06, 0x00, 0x09, 0xBE, 0xEE}), K::Garbled, 0,
         0, kFits},
        {"a wrong coil count", coils, WithCrc({0x02, 0x0F, 0x00, 0x10, 0x00, 0x08}), K::Garbled, 0,
         0, kFits},
        {"a wrong list echo address", list, WithCrc({0x02, 0x10, 0x00, 0x09, 0x00, 0x01}),
         K::Garbled, 0, 0, kFits},
        {"a list echo of the value, as 0x06's", list, WithCrc({0x02, 0x10, 0x01, 0x09, 0xBE, 0xEF}),
         K::Garbled, 0, 0, kFits},
        {"a wrong list count", list, WithCrc({0x02, 0x10, 0x01, 0x09, 0x00, 0x02}), K::Garbled, 0,
         0, kFits},
        {"a bad CRC on a list echo", list, WithCrc({0x02, 0x10, 0x01, 0x09, 0x00, 0x01}, 1),
         K::Garbled, 0, 0, "a reply with a bad CRC"},
        {"a list refused", list, WithCrc({0x02, 0x90, 0x01}), K::Refused, 0, 1, ""},
        {"a list echo as 0x06's", list, WithCrc({0x02, 0x06, 0x01, 0x09, 0xBE, 0xEF}), K::Garbled,
         0, 0, kFits},
        {"too short", reg, WithCrc({0x01, 0x04, 0x02, 0x12}), K::Garbled, 0, 0, kFits},
        {"too long", reg, WithCrc({0x01, 0x04, 0x02, 0x12, 0x34, 0x56}), K::Garbled, 0, 0, kFits},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the table to frames at most one byte over the longest reply. A longer case added
        // later stops the test here, before it is decoded.
        ASSERT_LE(c.reply.size(), qelmodbus::kLongestReply + 1);
        const Reply reply = qelmodbus::DecodeReply(c.request, c.reply.data(), c.reply.size());
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.why, c.why);
        // Checked for garbled and refused replies too: the word must be 0 there, so nothing from a
        // bad frame passes for data. A register echo also gives 0, although the frame holds
        // 0xBEEF.
        EXPECT_EQ(reply.word, c.word);
        EXPECT_EQ(reply.exception, c.code);
    }
}

// ReplyLength says how many bytes to expect from those received so far, its last argument being
// their count. A read of bits takes 7: unit, function, byte count, two data bytes and the CRC. A
// write's echo takes 8: unit, function, address, count and the CRC. An exception takes 5 for
// either: unit, function with 0x80 added, code and the CRC.
TEST(RtuFrameTest, AnExceptionReplyIsKnownShortFromItsSecondByte)
{
    const Request read{1, Function::ReadInputBits, 0, 0};
    const Request write{1, Function::WriteCoils, 0, 0};
    const Request list{1, Function::WriteRegisters, 0, 0};
    // The same bytes serve the write requests below, though 0x02 is not their function. The length
    // turns on the exception bit, 0x80, and a mismatched function is left for DecodeReply to turn
    // down.
    const std::uint8_t normal[] = {0x01, 0x02};
    const std::uint8_t refused[] = {0x01, 0x82};
    // With no byte or only one received the function is still unknown, so the normal length is the
    // answer. The count, not the array's size, says what may be looked at.
    EXPECT_EQ(qelmodbus::ReplyLength(read, normal, 0), 7u);
    EXPECT_EQ(qelmodbus::ReplyLength(read, normal, 1), 7u);
    EXPECT_EQ(qelmodbus::ReplyLength(read, normal, 2), 7u);
    EXPECT_EQ(qelmodbus::ReplyLength(read, refused, 2), 5u);
    EXPECT_EQ(qelmodbus::ReplyLength(write, normal, 2), 8u);
    EXPECT_EQ(qelmodbus::ReplyLength(write, refused, 2), 5u);
    EXPECT_EQ(qelmodbus::ReplyLength(list, normal, 2), 8u);
}

} // namespace
