// Where the panel's words land on a real Modbus TCP server: every bit of a
// sent word on its coil or in its register, every input back as its bit, at
// the first and last address of both ports, and nothing anywhere else. Calls
// out of range, refused before any traffic, are tests/driver's table.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/Status.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

class ModbusMappingTest : public ModbusFixture
{
protected:
    void SetUp() override
    {
        ModbusFixture::SetUp();
        ASSERT_TRUE(peer.Running());
    }

    ModbusPeer peer;
    std::function<std::string()> Coils = [this] { return peer.NonZero("co"); };
    std::function<std::string()> Registers = [this] { return peer.NonZero("hr"); };
};

// The corners of the address space: the first and last send address and
// receive address of each port, with the coil or register each reaches.
struct Corner
{
    std::uint16_t port, sa, ra;
    int firstBit;  // coil / discrete input of bit 0
    int register_; // holding / input register
};
const Corner kCorners[] = {
    {0, 0, 8, 0, 0}, {0, 7, 15, 112, 7}, {1, 0, 8, 128, 8}, {1, 7, 15, 240, 15}, {0, 3, 11, 48, 3},
};

std::string Trace(const Corner& c)
{
    return "port " + std::to_string(c.port) + " sa " + std::to_string(c.sa) + " ra " +
           std::to_string(c.ra);
}

TEST_F(ModbusMappingTest, EachBitOfASentWordDrivesItsOwnCoilAndNoOther)
{
    Open(peer.Entry());
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(Trace(c));
        for (int n = 0; n < 16; ++n) {
            ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, std::uint16_t(1u << n)), 0) << "bit " << n;
            EXPECT_TRUE(Becomes(Coils, std::to_string(c.firstBit + n) + "=1")) << "bit " << n;
        }
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0x8421), 0);
        EXPECT_TRUE(Becomes([&] { return peer.Bits("co", c.firstBit); }, 0x8421));
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
        EXPECT_TRUE(Becomes(Coils, std::string()));
    }
    EXPECT_EQ(peer.NonZero("hr"), "") << "the bits table wrote a register";
}

TEST_F(ModbusMappingTest, EachBitOfASentWordLandsInItsHoldingRegisterAndNoOther)
{
    Open(peer.Entry(), "registers");
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(Trace(c));
        for (int n = 0; n < 16; ++n) {
            const auto word = std::uint16_t(1u << n);
            ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, word), 0) << "bit " << n;
            EXPECT_TRUE(
                Becomes(Registers, std::to_string(c.register_) + "=" + std::to_string(word)));
        }
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
        EXPECT_TRUE(Becomes(Registers, std::string()));
    }
    EXPECT_EQ(peer.NonZero("co"), "") << "the registers table wrote a coil";
}

// Every other discrete input is 1, so that reading one word too early or too
// late, or one bit off, shows.
TEST_F(ModbusMappingTest, EachDiscreteInputComesBackAsItsOwnBit)
{
    Open(peer.Entry());
    for (int address = 0; address < 256; address += 16)
        peer.SetBits("di", address, 0xFFFF);
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(Trace(c));
        peer.SetBits("di", c.firstBit, 0);
        EXPECT_TRUE(Becomes(Reads(0, c.port, c.ra), Word(0)));
        for (int n = 0; n < 16; ++n) {
            peer.SetValue("di", c.firstBit + n, 1);
            EXPECT_TRUE(Becomes(Reads(0, c.port, c.ra), Word(1u << n))) << "input " << n;
            peer.SetValue("di", c.firstBit + n, 0);
        }
        peer.SetBits("di", c.firstBit, 0x3C81);
        EXPECT_TRUE(Becomes(Reads(0, c.port, c.ra), Word(0x3C81)));
        peer.SetBits("di", c.firstBit, 0xFFFF);
    }
}

TEST_F(ModbusMappingTest, EachInputRegisterComesBackWhole)
{
    Open(peer.Entry(), "registers");
    for (int address = 0; address < 16; ++address)
        peer.SetValue("ir", address, 0xFFFF);
    for (const Corner& c : kCorners) {
        SCOPED_TRACE(Trace(c));
        for (const int word : {0x0000, 0x0001, 0x8000, 0x1234, 0xFFFE}) {
            peer.SetValue("ir", c.register_, word);
            EXPECT_TRUE(Becomes(Reads(0, c.port, c.ra), Word(word)));
        }
        peer.SetValue("ir", c.register_, 0xFFFF);
    }
}

// The module answers every request with a Modbus exception: the calls fail,
// the word stays untouched, one line names the exception for each request
// refused and one says when it is accepted again, and the module counts as
// up, not down: the connection stays and readings resume at once.
TEST_F(ModbusMappingTest, AnExceptionReplyFailsTheCallNamesItAndKeepsTheModuleUp)
{
    const struct
    {
        int code; // 0: pymodbus's own refusal of the address
        const char* name;
    } cases[] = {
        {0, "illegal data address"},
        {6, "server device busy"},
        {11, "gateway target device failed to respond"},
    };
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x0042);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0042)));
        peer.SetBits("co", 0, 0);
        StderrCapture capture;
        if (c.code == 0)
            peer.Reply("exception");
        else
            peer.Refuse(c.code);
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), kNoReading));
        EXPECT_TRUE(Becomes([] { return QEL_SendSABoard(0, 0, 1, 0x0001); },
                            std::uint16_t(qelmodbus::kRefused)))
            << "a send to an address the module refuses fails";
        peer.Reply("normal");
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0042)));
        // The status tells of the last write the link made to that address.
        QEL_SendSABoard(0, 0, 1, 0x0003);
        EXPECT_TRUE(Becomes(Coils, std::string("16=1 17=1")));
        // The coils can land before the link has read the reply that says so.
        EXPECT_TRUE(Becomes([] { return QEL_SendSABoard(0, 0, 1, 0x0003); }, std::uint16_t(0)));
        const std::string printed = PrintedLines(capture, 4);
        const std::string board = "qel-modbus: board 0 (" + peer.Entry() + ") ";
        for (const std::string& line : {
                 "refuses reading discrete inputs 0-15: " + std::string(c.name),
                 "refuses writing coils 16-31: " + std::string(c.name),
                 std::string("accepts reading discrete inputs 0-15 again"),
                 std::string("accepts writing coils 16-31 again"),
             })
            EXPECT_NE(printed.find(board + line + "\n"), std::string::npos) << line << "\n"
                                                                            << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4) << printed;
    }
    EXPECT_EQ(peer.Connections(), 1);
}

} // namespace
