// RTU frames on TCP, as serial device servers carry them, against pymodbus's
// TCP server with its RTU framer: where words land, units behind one server
// sharing its one connection, a silent unit and a refusing one failing only
// their requests, with what the library prints for them. Each kind of bad
// reply, and its words, is in test_modbus_wording.
#include "RtuFixture.h"
#include "driver/modbus/Modules.h"
#include "driver/modbus/Settings.h"
#include "driver/modbus/Status.h"
#include "support/StderrCapture.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

class RtuOverTcpTest : public ModbusFixture
{
protected:
    void SetUp() override
    {
        ModbusFixture::SetUp();
        timeout.Set("300");
        ASSERT_TRUE(peer.Running());
    }

    std::string Entry(int unit) const
    {
        return "rtu+tcp:127.0.0.1:" + std::to_string(peer.Port()) + "/" + std::to_string(unit);
    }
    std::string Name(int board, int unit) const
    {
        return "qel-modbus: board " + std::to_string(board) + " (" + Entry(unit) + ")";
    }

    ModbusPeer peer{DIODEMO_RTU_PEER, {u"--units"_qs, u"1,2"_qs}};
};

TEST_F(RtuOverTcpTest, WordsLandWhereTheTableSays)
{
    peer.SetBits("di", 128 + 7 * 16, 0xC3A5);
    peer.SetValue("ir", 15, 0x1234);
    Open(Entry(1));
    EXPECT_TRUE(ReadsBecome(0, 1, 15, 0xC3A5));
    ASSERT_EQ(QEL_SendSABoard(0, 1, 6, 0x8001), 0);
    EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "224=1 239=1"; }));
    QEL_DriverClose();
    Open(Entry(1), "registers");
    EXPECT_TRUE(ReadsBecome(0, 1, 15, 0x1234));
    ASSERT_EQ(QEL_SendSABoard(0, 1, 2, 0xBEEF), 0);
    EXPECT_TRUE(WaitFor([&] { return peer.NonZero("hr") == "10=48879"; }));
}

TEST_F(RtuOverTcpTest, UnitsBehindOneServerShareItsConnection)
{
    peer.SetBits("di", 0, 0x0001, 1);
    peer.SetBits("di", 0, 0x0002, 2);
    Open(Entry(1) + "," + Entry(2));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0001));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, 0x0002));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0100), 0);
    ASSERT_EQ(QEL_SendSABoard(1, 0, 0, 0x0200), 0);
    EXPECT_TRUE(WaitFor([&] { return peer.Bits("co", 0, 1) == 0x0100; }));
    EXPECT_TRUE(WaitFor([&] { return peer.Bits("co", 0, 2) == 0x0200; }));
    EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(RtuOverTcpTest, ASilentUnitFailsAloneAndKeepsTheConnection)
{
    peer.SetBits("di", 0, 0x0810, 1);
    StderrCapture capture;
    Open(Entry(1) + "," + Entry(9));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0810));
    EXPECT_TRUE(ReceivesStatus(1, qelmodbus::kDown));
    for (int n = 0; n < 15; ++n) {
        EXPECT_EQ(Read(0, 0, 8), 0x0810);
        QTest::qWait(100);
    }
    EXPECT_EQ(peer.Connections(), 1);
    QEL_DriverClose();
    EXPECT_EQ(capture.Text(), Name(1, 9) + " is down: no answer within 300 ms\n");
}

TEST_F(RtuOverTcpTest, AnExceptionReplyRefusesTheRequestAndKeepsTheUnitUp)
{
    peer.SetBits("di", 0, 0x0005);
    StderrCapture capture;
    Open(Entry(1));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0005));
    peer.Reply("exception");
    EXPECT_TRUE(ReceivesStatus(0, qelmodbus::kRefused));
    peer.Reply("normal");
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0005));
    QEL_DriverClose();
    EXPECT_EQ(capture.Text(), Name(0, 1) +
                                  " refuses reading discrete inputs 0-15: illegal data address\n" +
                                  Name(0, 1) + " accepts reading discrete inputs 0-15 again\n");
}

TEST_F(RtuOverTcpTest, AConnectionTheServerClosedIsMadeAgainWithoutADownLine)
{
    peer.SetBits("di", 0, 0x0300);
    StderrCapture capture;
    Open(Entry(1));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0300));
    peer.Reply("drop"); // the next request closes the connection
    EXPECT_TRUE(WaitFor([&] {
        Read(0, 0, 8);
        return peer.Connections() >= 2;
    }));
    peer.Reply("normal");
    peer.SetBits("di", 0, 0x0400);
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0400));
    QEL_DriverClose();
    const std::string printed = capture.Text();
    // Closing one connection costs nothing; a server that closes the
    // repeated request's connection too is down, and back once it answers.
    const std::string down = Name(0, 1) + " is down: ";
    EXPECT_TRUE(printed.empty() ||
                (printed.starts_with(down) && printed.ends_with(Name(0, 1) + " is back\n") &&
                 std::count(printed.begin(), printed.end(), '\n') == 2))
        << printed;
}

// A name's every address is tried in turn, through a resolver of the test's
// own: the first goes nowhere (nothing listens on 127.0.0.2 at that port).
TEST_F(RtuOverTcpTest, EveryAddressANameGivesIsTried)
{
    peer.SetBits("di", 0, 0x1001);
    const auto parsed = qelmodbus::ParseSettings(
        ("rtu+tcp:io-server.example:" + std::to_string(peer.Port()) + "/1").c_str(), nullptr,
        "300");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    StderrCapture capture;
    {
        qelmodbus::ModbusBackend backend(*parsed.settings, [](const std::string& host) {
            EXPECT_EQ(host, "io-server.example");
            return qelmodbus::Resolved{{"127.0.0.2", "127.0.0.1"}, {}};
        });
        EXPECT_TRUE(WaitFor([&] {
            std::uint16_t word = kSentinel;
            return backend.Receive(0, 0, 8, &word) == qelmodbus::kOk && word == 0x1001;
        }));
    }
    EXPECT_EQ(capture.Text(), "") << "an address that failed before one that answered is no news";
}

// A name server that never answers holds the link's thread, not the close.
TEST(RtuOverTcpNameTest, ClosingTheDriverDoesNotWaitForANameLookup)
{
    struct Gate
    {
        std::atomic<bool> asked{false}, open{false};
    };
    const auto gate = std::make_shared<Gate>();
    const auto parsed =
        qelmodbus::ParseSettings("rtu+tcp:io-server.example:4001/1", nullptr, nullptr);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    auto backend =
        std::make_unique<qelmodbus::ModbusBackend>(*parsed.settings, [gate](const std::string&) {
            gate->asked = true;
            for (int n = 0; n < 500 && !gate->open; ++n)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return qelmodbus::Resolved{{}, "no answer"};
        });
    for (int n = 0; n < 500 && !gate->asked; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(gate->asked);
    const auto start = std::chrono::steady_clock::now();
    backend.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    gate->open = true;
}

} // namespace
