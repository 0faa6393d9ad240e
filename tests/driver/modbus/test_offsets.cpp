// Each module's offsets: where port 0, address 0 lands in each of its four
// tables, from the settings file or the variables, checked in a real Modbus
// server's (pymodbus's) own view of what was written and read.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/Status.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <string>

namespace {

class OffsetsTest : public ModbusFixture
{
protected:
    // The offsets are the point, not the timeout: a busy machine's Python
    // server may take longer than the default 50 ms, and a unit marked down
    // meanwhile would hold a word back past the wait.
    void SetUp() override
    {
        ModbusFixture::SetUp();
        timeout.Set("2000");
    }

    void OpenWith(const std::string& settings)
    {
        config.Set(dir.Write("qel.conf", settings).c_str());
        std::uint16_t boards = 0;
        ASSERT_EQ(QEL_DriverInit(&boards), 0);
    }

    ModbusPeer peer;
    TempDir dir;
    SavedVariable config{"QEL_CONFIG", "/dev/null"};
    SavedVariable coils{"QEL_MODBUS_COILS", nullptr};
};

TEST_F(OffsetsTest, TheBitsStartAtTheModulesCoilAndDiscreteInput)
{
    ASSERT_TRUE(peer.Running());
    OpenWith("[module]\naddress = " + peer.Entry() + "\ncoils = 100\ndiscrete_inputs = 0200\n");
    // Port 0, send address 0: coils 100-115; port 1, send address 0: 228-243.
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0021), 0);
    EXPECT_EQ(QEL_SendSABoard(0, 1, 0, 0x8000), 0);
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("co"); }, std::string("100=1 105=1 243=1")));
    // Receive address 9 of port 0: discrete inputs 216-231.
    peer.SetBits("di", 216, 0x0003);
    EXPECT_TRUE(Becomes(Reads(0, 0, 9), Word(0x0003)));
}

TEST_F(OffsetsTest, TheRegistersStartAtTheModulesHoldingAndInputRegister)
{
    ASSERT_TRUE(peer.Running());
    OpenWith("table = registers\n[module]\naddress = " + peer.Entry() +
             "\nholding_registers = 32\ninput_registers = 100\n");
    // Port 1, send address 2: holding register 32 + 10.
    EXPECT_EQ(QEL_SendSABoard(0, 1, 2, 0x1234), 0);
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("hr"); }, std::string("42=4660")));
    // Port 0, receive address 8: input register 100.
    peer.SetValue("ir", 100, 0xBEEF);
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0xBEEF)));
}

TEST_F(OffsetsTest, EachModuleHasItsOwnAndTheVariableListsThemInOrder)
{
    ASSERT_TRUE(peer.Running());
    // Two boards on the one server; the first keeps coil 0, the second starts at 50.
    coils.Set(",50");
    Open(peer.Entry() + "," + peer.Entry());
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), 0);
    EXPECT_EQ(QEL_SendSABoard(1, 0, 0, 0x0002), 0);
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("co"); }, std::string("0=1 51=1")));
}

TEST_F(OffsetsTest, AnOffsetWhoseWordsDoNotFitFailsTheOpen)
{
    const struct
    {
        const char* variable;
        const char* value;
        std::string line;
    } cases[] = {
        {"QEL_MODBUS_COILS", "65281",
         "qel-modbus: QEL_MODBUS_COILS='65281': entry 1 '65281' is not a protocol address from 0 "
         "to 65280 (the panel's 16 words from it must fit below 65536)\n"},
        {"QEL_MODBUS_INPUT_REGISTERS", "0,65521",
         "qel-modbus: QEL_MODBUS_INPUT_REGISTERS='0,65521': entry 2 '65521' is not a protocol "
         "address from 0 to 65520 (the panel's 16 words from it must fit below 65536)\n"},
        // The 16th register of 65521 would be 65536: address 0.
        {"QEL_MODBUS_HOLDING_REGISTERS", "65521",
         "qel-modbus: QEL_MODBUS_HOLDING_REGISTERS='65521': entry 1 '65521' is not a protocol "
         "address from 0 to 65520 (the panel's 16 words from it must fit below 65536)\n"},
        {"QEL_MODBUS_DISCRETE_INPUTS", ",65281",
         "qel-modbus: QEL_MODBUS_DISCRETE_INPUTS=',65281': entry 2 '65281' is not a protocol "
         "address from 0 to 65280 (the panel's 16 words from it must fit below 65536)\n"},
        {"QEL_MODBUS_HOLDING_REGISTERS", "1,2,3",
         "qel-modbus: QEL_MODBUS_HOLDING_REGISTERS='1,2,3': more entries than the 2 modules\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        SavedVariable set(c.variable, c.value);
        modules.Set("127.0.0.1:1,127.0.0.1:1");
        StderrCapture capture;
        std::uint16_t boards = 0;
        EXPECT_EQ(QEL_DriverInit(&boards), qel::kBadSetting);
        EXPECT_EQ(capture.Text(), c.line);
    }
}

} // namespace
