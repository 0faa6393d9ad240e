// Which function writes a module's words on the registers table (write =
// single|multiple, QEL_MODBUS_WRITE): what lands in a real Modbus server's
// (pymodbus's) holding registers and which function codes it was asked, over
// Modbus TCP and RTU over TCP, with the trace line naming the function.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/Status.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

class WriteFunctionTest : public ModbusFixture
{
protected:
    void SetUp() override
    {
        ModbusFixture::SetUp();
        timeout.Set("300"); // a busy machine's loopback, RTU framing in Python
    }

    TempDir dir;
    SavedVariable config{"QEL_CONFIG", "/dev/null"};
    SavedVariable write{"QEL_MODBUS_WRITE", nullptr};
    SavedVariable trace{"QEL_TRACE", "1"};
};

TEST_F(WriteFunctionTest, TheServerSeesTheChosenFunctionAndHoldsTheWord)
{
    const struct
    {
        const char* what;
        bool rtu;           // RTU over TCP, else Modbus TCP
        const char* module; // the [module]'s key, or ""
        const char* variable;
        int function; // the one write the server was asked for
    } cases[] = {
        {"tcp, the default", false, "", nullptr, 6},
        {"tcp, single", false, "write = single\n", nullptr, 6},
        {"tcp, multiple", false, "write = multiple\n", nullptr, 16},
        {"tcp, the variable over the key", false, "write = single\n", "multiple", 16},
        {"rtu+tcp, the default", true, "", nullptr, 6},
        {"rtu+tcp, multiple", true, "write = multiple\n", nullptr, 16},
        {"rtu+tcp, the variable", true, "", "multiple", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto peer = c.rtu ? std::make_unique<ModbusPeer>(DIODEMO_RTU_PEER, QStringList{})
                                : std::make_unique<ModbusPeer>();
        ASSERT_TRUE(peer->Running());
        const std::string link =
            (c.rtu ? "rtu+tcp:" : "") + std::string("127.0.0.1:") + std::to_string(peer->Port());
        config.Set(dir.Write("qel.conf", "table = registers\n[module]\naddress = " + link +
                                             "/1\nholding_registers = 100\n" + c.module)
                       .c_str());
        write.Set(c.variable);
        StderrCapture capture;
        std::uint16_t boards = 0;
        ASSERT_EQ(QEL_DriverInit(&boards), 0);
        // Port 1, send address 3: holding register 100 + 11.
        EXPECT_EQ(QEL_SendSABoard(0, 1, 3, 0xA55A), 0);
        EXPECT_TRUE(Becomes([&] { return peer->NonZero("hr"); }, std::string("111=42330")));
        QEL_DriverClose();
        EXPECT_EQ(peer->Functions(), std::to_string(c.function));
        char function[8];
        std::snprintf(function, sizeof function, "0x%02X", c.function);
        EXPECT_NE(capture.Text().find("trace " + link + ": unit 1, function " + function +
                                      ", address 111, count 1: ok\n"),
                  std::string::npos)
            << capture.Text();
    }
}

TEST_F(WriteFunctionTest, EachModuleHasItsOwnAndTheVariableListsThemInOrder)
{
    // Two boards on two servers: the first keeps 0x06, the second uses 0x10.
    ModbusPeer first;
    ModbusPeer second;
    ASSERT_TRUE(first.Running());
    ASSERT_TRUE(second.Running());
    write.Set(",multiple");
    Open(first.Entry() + "," + second.Entry(), "registers");
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), 0);
    EXPECT_EQ(QEL_SendSABoard(1, 0, 1, 0x0002), 0);
    EXPECT_TRUE(Becomes([&] { return first.NonZero("hr"); }, std::string("0=1")));
    EXPECT_TRUE(Becomes([&] { return second.NonZero("hr"); }, std::string("1=2")));
    QEL_DriverClose();
    EXPECT_EQ(first.Functions(), "6");
    EXPECT_EQ(second.Functions(), "16");
}

TEST_F(WriteFunctionTest, AChoiceTheTableCannotTakeFailsTheOpen)
{
    const char* const bits = "is for the registers table; the bits table writes its coils with "
                             "function 0x0F (leave it out, or set table = registers)\n";
    const struct
    {
        const char* table;
        const char* value;
        std::string line;
    } cases[] = {
        {nullptr, "multiple",
         std::string("qel-modbus: QEL_MODBUS_WRITE='multiple': entry 1 "
                     "'multiple' ") +
             bits},
        {"bits", ",single",
         std::string("qel-modbus: QEL_MODBUS_WRITE=',single': entry 2 "
                     "'single' ") +
             bits},
        {"registers", "Multiple",
         "qel-modbus: QEL_MODBUS_WRITE='Multiple': entry 1 'Multiple' is neither 'single' nor "
         "'multiple'\n"},
        {"registers", "multiple,multiple,single",
         "qel-modbus: QEL_MODBUS_WRITE='multiple,multiple,single': more entries than the 2 "
         "modules\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        table.Set(c.table);
        write.Set(c.value);
        trace.Set(nullptr);
        modules.Set("127.0.0.1:1,127.0.0.1:1");
        StderrCapture capture;
        std::uint16_t boards = 0;
        EXPECT_EQ(QEL_DriverInit(&boards), qel::kBadSetting);
        EXPECT_EQ(capture.Text(), c.line);
    }
}

TEST_F(WriteFunctionTest, AnEmptyEntryOnTheBitsTableIsTheDefault)
{
    ModbusPeer peer;
    ASSERT_TRUE(peer.Running());
    write.Set(",");
    Open(peer.Entry() + "," + peer.Entry());
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), 0);
    EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 0); }, std::uint16_t(1)));
    QEL_DriverClose();
    EXPECT_EQ(peer.Functions(), "15");
}

} // namespace
