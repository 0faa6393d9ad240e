// Where the panel's words land on a real Modbus TCP server: every bit of a
// sent word on its coil or in its register, every input back as its bit, at
// the first and last address of both ports, and nothing anywhere else. Calls
// out of range, refused before any traffic, are tests/driver's table.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "support/StderrCapture.h"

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
            EXPECT_EQ(peer.NonZero("co"), std::to_string(c.firstBit + n) + "=1") << "bit " << n;
        }
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0x8421), 0);
        EXPECT_EQ(peer.Bits("co", c.firstBit), 0x8421);
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
        EXPECT_EQ(peer.NonZero("co"), "");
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
            EXPECT_EQ(peer.NonZero("hr"), std::to_string(c.register_) + "=" + std::to_string(word));
        }
        ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
        EXPECT_EQ(peer.NonZero("hr"), "");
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
        EXPECT_EQ(Read(0, c.port, c.ra), 0);
        for (int n = 0; n < 16; ++n) {
            peer.SetValue("di", c.firstBit + n, 1);
            EXPECT_EQ(Read(0, c.port, c.ra), 1u << n) << "input " << n;
            peer.SetValue("di", c.firstBit + n, 0);
        }
        peer.SetBits("di", c.firstBit, 0x3C81);
        EXPECT_EQ(Read(0, c.port, c.ra), 0x3C81);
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
            EXPECT_EQ(Read(0, c.port, c.ra), word);
        }
        peer.SetValue("ir", c.register_, 0xFFFF);
    }
}

// The module answers every request with a Modbus exception: the calls fail,
// the word stays untouched, and the module counts as up, not down: the next
// request after the server relents goes through at once.
TEST_F(ModbusMappingTest, AnExceptionReplyFailsTheCallAndKeepsTheModuleUp)
{
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x0042);
    ASSERT_EQ(Read(0, 0, 8), 0x0042);

    StderrCapture capture;
    peer.Reply("exception");
    EXPECT_EQ(Read(0, 0, 8), std::nullopt);
    EXPECT_NE(QEL_SendSABoard(0, 0, 0, 0x0001), 0);
    peer.Reply("normal");
    EXPECT_EQ(Read(0, 0, 8), 0x0042);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(peer.NonZero("co"), "");
    EXPECT_EQ(peer.Connections(), 1);
}

} // namespace
