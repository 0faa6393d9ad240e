// Where the panel's words land on a real Modbus TCP server: every bit of a
// sent word on its coil or in its register, every input back as its bit, at
// the first and last address of both ports, and nothing anywhere else.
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

// Out of range: refused before any traffic, the word untouched, nothing written.
TEST_F(ModbusMappingTest, OutOfRangeArgumentsFailWithoutTouchingTheModule)
{
    for (const char* tableSetting : {"bits", "registers"}) {
        SCOPED_TRACE(tableSetting);
        Open(peer.Entry(), tableSetting);
        const int connections = peer.Connections() + 1; // the link connects at once
        ASSERT_TRUE(Becomes([&] { return peer.Connections(); }, connections));
        const int requests = peer.Requests();
        const struct
        {
            std::uint16_t board, port, address;
        } sends[] = {
            {1, 0, 0}, {0xFFFF, 0, 0}, {0, 2, 0}, {0, 0xFFFF, 0}, {0, 0, 8},
            {0, 1, 8}, {0, 0, 0xFFFF}, {0, 2, 7}, {0x8000, 1, 7},
        };
        for (const auto& c : sends) {
            EXPECT_NE(QEL_SendSABoard(c.board, c.port, c.address, 0xFFFF), 0)
                << "send to board " << c.board << " port " << c.port << " sa " << c.address;
        }
        const struct
        {
            std::uint16_t board, port, address;
        } receives[] = {
            {1, 0, 8}, {0xFFFF, 0, 8}, {0, 2, 8},  {0, 0xFFFF, 8}, {0, 0, 0},
            {0, 0, 7}, {0, 0, 16},     {0, 1, 16}, {0, 0, 0xFFFF},
        };
        for (const auto& c : receives) {
            EXPECT_EQ(Read(c.board, c.port, c.address), std::nullopt)
                << "receive from board " << c.board << " port " << c.port << " ra " << c.address;
        }
        EXPECT_NE(QEL_ReceiveRABoard(0, 0, 8, nullptr), 0) << "a receive with no word";
        EXPECT_EQ(peer.Requests(), requests);
        EXPECT_EQ(peer.Connections(), connections);
        EXPECT_EQ(peer.NonZero("co"), "");
        EXPECT_EQ(peer.NonZero("hr"), "");
        QEL_DriverClose();
    }
}

// The module answers every request with a Modbus exception: the calls fail,
// the word stays untouched, one line names the exception for each request
// refused and one says when it is accepted again, and the module counts as
// up, not down: the connection stays and readings resume at once.
TEST_F(ModbusMappingTest, AnExceptionReplyFailsTheCallNamesItAndKeepsTheModuleUp)
{
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x0042);
    ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0042)));

    StderrCapture capture;
    peer.Reply("exception");
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), kNoReading));
    EXPECT_EQ(QEL_SendSABoard(0, 0, 1, 0x0001), 0) << "not yet known to be refused";
    EXPECT_TRUE(Becomes([] { return QEL_SendSABoard(0, 0, 1, 0x0001); },
                        std::uint16_t(qelmodbus::kRefused)))
        << "a send to an address the module refuses fails";
    peer.Reply("normal");
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0042)));
    // The status tells of the last write the link made to that address.
    QEL_SendSABoard(0, 0, 1, 0x0003);
    EXPECT_TRUE(Becomes(Coils, std::string("16=1 17=1")));
    EXPECT_EQ(QEL_SendSABoard(0, 0, 1, 0x0003), 0);
    const std::string printed = capture.Text();
    const std::string board = "qel-modbus: board 0 (" + peer.Entry() + ") ";
    for (const std::string line : {
             "refuses reading discrete inputs 0-15: illegal data address",
             "refuses writing coils 16-31: illegal data address",
             "accepts reading discrete inputs 0-15 again",
             "accepts writing coils 16-31 again",
         })
        EXPECT_NE(printed.find(board + line + "\n"), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4) << printed;
    EXPECT_EQ(peer.Connections(), 1);
}

} // namespace
