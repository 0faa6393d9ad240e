// The qel program on libqel.so's Modbus backend, against pymodbus's servers
// started on loopback (tests/driver/modbus/peer.py) and on a socat serial line
// (rtu_peer.py): send address s writes the 16 coils from s x 16, receive
// address r reads the 16 discrete inputs from (r - 8) x 16.
#include "DocumentedCheck.h"
#include "QelProgram.h"
#include "driver/modbus/ModbusPeer.h"
#include "driver/modbus/SerialLine.h"

#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

// Generous timeouts: the peers answer on a machine whose every core may be busy.
Variables Tcp(const ModbusPeer& peer)
{
    return {{"QEL_MODBUS", peer.Entry()}, {"QEL_MODBUS_TIMEOUT_MS", "2000"}};
}

// Waits (at most 10 s) until the coils from `address` hold `word`.
bool CoilsBecome(ModbusPeer& peer, int address, std::uint16_t word)
{
    return QTest::qWaitFor([&] { return peer.Bits("co", address) == word; }, 10000);
}

class QelOnModbusTcp : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.Running()); }
    ModbusPeer peer;
};

TEST_F(QelOnModbusTcp, AWriteLandsOnTheCoilsOfItsSendAddress)
{
    const QelRun run = RunQel({"write", "0", "0", "1", "0x00A5"}, Tcp(peer));
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_TRUE(CoilsBecome(peer, 16, 0x00A5));
    EXPECT_EQ(peer.Bits("co", 0), 0);
}

TEST_F(QelOnModbusTcp, AReadGivesTheDiscreteInputsOfItsReceiveAddress)
{
    peer.SetBits("di", 16, 0x1234);
    const QelRun run = RunQel({"read", "0", "0", "9"}, Tcp(peer));
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_EQ(run.out, "0x1234 0b0001001000110100\n");
}

TEST_F(QelOnModbusTcp, AnExpectIsMetOrSaysWhatItSaw)
{
    peer.SetBits("di", 0, 0x0F0F);
    const QelRun met = RunQel(
        {"expect", "0", "0", "8", "0x0F00", "--mask", "0xFF00", "--within", "20000"}, Tcp(peer));
    EXPECT_EQ(met.exit, 0) << met;
    // Once the link has a reading (the first line waits for one), a single
    // reading that does not match.
    const QelRun unmet = RunQel({"run", "-"}, Tcp(peer),
                                "expect 0 0 8 0x0F0F --within 20000\n"
                                "expect 0 0 8 0x0001 --within 0\n");
    EXPECT_EQ(unmet.exit, 1) << unmet;
    EXPECT_EQ(unmet.out, "0x0F0F 0b0000111100001111\n");
    EXPECT_EQ(unmet.err, "qel-cli: stdin:2: expect board 0 port 0 ra 8: saw 0x0F0F under mask "
                         "0xFFFF, not 0x0001, within 0 ms\n");
}

TEST_F(QelOnModbusTcp, AWatchPrintsALineWhenTheInputsChange)
{
    peer.SetBits("di", 0, 0x0001);
    QProcess qel;
    StartQel(qel, {"watch", "0", "0", "8", "--interval", "20", "--count", "2"}, Tcp(peer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return qel.canReadLine(); }, 10000));
    const std::string first = qel.readLine().toStdString();
    EXPECT_NE(first.find("Z 0x0001 0b0000000000000001\n"), std::string::npos) << first;
    peer.SetBits("di", 0, 0x0300);
    const QelRun run = FinishQel(qel);
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_NE(run.out.find("Z 0x0300 0b0000001100000000\n"), std::string::npos) << run;
}

TEST_F(QelOnModbusTcp, ARunFileUsesOneOpenAndOneConnection)
{
    peer.SetBits("di", 0, 0x00F0);
    const QelRun run = RunQel({"run", "-"}, Tcp(peer),
                              "write 0 0 0 0x0001\n"
                              "expect 0 0 8 0x00F0 --within 20000\n"
                              "write 0 0 0 0x0002\n"
                              "read 0 0 8\n");
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_EQ(run.out, "0x00F0 0b0000000011110000\n");
    EXPECT_TRUE(CoilsBecome(peer, 0, 0x0002));
    EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(QelOnModbusTcp, BadInputReachesNothingOnTheWire)
{
    const QStringList malformed[] = {
        {"write", "0", "0", "0", "0x10000"},
        {"write", "0", "2", "0", "1"},
        {"write", "0", "0", "0", "1", "--mask", "1"},
        {"run", "-"}, // its second line: receive address 7
    };
    for (const auto& arguments : malformed) {
        const QelRun run = RunQel(arguments, Tcp(peer), "write 0 0 0 1\nread 0 0 7\n");
        EXPECT_EQ(run.exit, 2) << run;
    }
    // Refused before the driver opens: not even a connection.
    EXPECT_EQ(peer.Connections(), 0);
    // One module listed, board 0 alone: refused once the open has given the count.
    const QelRun run = RunQel({"run", "-"}, Tcp(peer), "write 0 0 0 1\nwrite 1 0 0 1\n");
    EXPECT_EQ(run.exit, 4) << run;
    EXPECT_EQ(peer.Requests(), 0);
    EXPECT_EQ(peer.Bits("co", 0), 0);
}

TEST_F(QelOnModbusTcp, AModuleThatIsDownFailsTheCallByName)
{
    const Variables variables = Tcp(peer);
    peer.Stop();
    const QelRun run = RunQel({"read", "0", "0", "8"}, variables);
    EXPECT_EQ(run.exit, 5) << run;
    EXPECT_NE(
        run.err.find("qel-cli: read board 0 port 0 ra 8: the call failed: status 7 (kDown)\n"),
        std::string::npos)
        << run;
}

TEST(QelOnModbusRtu, WriteReadAndExpectOverASerialLine)
{
    SerialLine line("qel");
    ModbusPeer peer(DIODEMO_RTU_PEER,
                    {u"--serial"_qs, QString::fromStdString(line.Far()), u"--units"_qs, u"1"_qs});
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 16, 0x5A5A);
    const QelRun run =
        RunQel({"run", "-"},
               {{"QEL_MODBUS", "rtu:unit=1:" + line.Near()}, {"QEL_MODBUS_TIMEOUT_MS", "1000"}},
               "write 0 0 2 0x0081\n"
               "expect 0 0 9 0x5A00 --mask 0xFF00 --within 20000\n"
               "read 0 0 9\n");
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_EQ(run.out, "0x5A5A 0b0101101001011010\n");
    EXPECT_TRUE(CoilsBecome(peer, 32, 0x0081));
}

// The loopback module the package ships (tools/modbus-demo), whose discrete
// inputs follow its coils: the documented check passes on it as on a perfect
// cabinet, over Modbus TCP.
TEST(QelOnTheDemoModule, TheDocumentedEndOfLineCheckPasses)
{
    QProcess demo;
    demo.start(QStringLiteral(DIODEMO_PYTHON),
               {u"-I"_qs, QStringLiteral(DIODEMO_MODBUS_DEMO), u"--port"_qs, u"0"_qs});
    std::string entry;
    const std::regex serves(".*QEL_MODBUS=(\\S+) diodemo.*");
    const bool answered = QTest::qWaitFor(
        [&] {
            while (demo.canReadLine()) {
                std::smatch match;
                const std::string line = demo.readLine().trimmed().toStdString();
                if (std::regex_match(line, match, serves))
                    entry = match[1];
            }
            return !entry.empty() || demo.state() == QProcess::NotRunning;
        },
        20000);
    ASSERT_TRUE(answered && !entry.empty()) << demo.readAllStandardError().toStdString();
    const QelRun run =
        RunQel({"run", "-"}, {{"QEL_MODBUS", entry}, {"QEL_MODBUS_TIMEOUT_MS", "2000"}},
               DocumentedCheck());
    EXPECT_EQ(run.exit, 0) << run;
    ::kill(pid_t(demo.processId()), SIGKILL);
    demo.waitForFinished(10000);
}

} // namespace
