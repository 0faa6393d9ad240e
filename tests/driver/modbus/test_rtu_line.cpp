// libqel.so's Modbus RTU transport on a serial line against pymodbus's RTU
// server, through the four entry points: where words land, units sharing a
// line, and each way a line fails, with what the library prints for it.
#include "PortHolder.h"
#include "RtuFixture.h"
#include "driver/modbus/Status.h"
#include "support/StderrCapture.h"

#include <string>

namespace {

class RtuLineTest : public RtuFixture
{
};

struct Corner
{
    std::uint16_t port, sa, ra;
    int firstBit;  // coil / discrete input of bit 0
    int register_; // holding / input register
};
const Corner kCorners[] = {
    {0, 0, 8, 0, 0}, {0, 7, 15, 112, 7}, {1, 0, 8, 128, 8}, {1, 7, 15, 240, 15}};

TEST_F(RtuLineTest, WordsLandWhereTheTableSaysOnAUnitOfTheLine)
{
    SerialLine line("rtu-map");
    const auto peer = ServeOn(line);
    ASSERT_TRUE(peer->Running());
    for (const char* table : {"bits", "registers"}) {
        SCOPED_TRACE(table);
        const bool bits = std::string(table) == "bits";
        Open(Entry(line), table);
        for (const Corner& c : kCorners) {
            SCOPED_TRACE("port " + std::to_string(c.port) + " sa " + std::to_string(c.sa));
            const std::uint16_t word = std::uint16_t(0x8421 << (c.sa % 4) | c.port);
            if (bits)
                peer->SetBits("di", c.firstBit, word);
            else
                peer->SetValue("ir", c.register_, word);
            EXPECT_TRUE(ReadsBecome(0, c.port, c.ra, word));
            ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, word), 0);
            const std::string written = bits ? "co" : "hr";
            EXPECT_TRUE(WaitFor([&] {
                return bits ? peer->Bits("co", c.firstBit) == word
                            : peer->NonZero("hr") ==
                                  std::to_string(c.register_) + "=" + std::to_string(word);
            }));
            ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
            EXPECT_TRUE(WaitFor([&] { return peer->NonZero(written.c_str()).empty(); }));
        }
        EXPECT_EQ(peer->NonZero(bits ? "hr" : "co"), "") << "the other table was written";
        QEL_DriverClose();
        peer->Command(bits ? "set 1 di 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" : "set 1 ir 0 0");
    }
}

TEST_F(RtuLineTest, TwoUnitsShareOneLineEachWithItsOwnWords)
{
    SerialLine line("rtu-two");
    const auto peer = ServeOn(line, "1,2");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x1111, 1);
    peer->SetBits("di", 0, 0x2222, 2);
    Open(Entry(line, 1) + "," + Entry(line, 2));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x1111));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, 0x2222));
    // Sends to both, back to back, each to its own unit.
    for (std::uint16_t n = 0; n < 8; ++n) {
        ASSERT_EQ(QEL_SendSABoard(0, 0, n, std::uint16_t(0x0100 + n)), 0);
        ASSERT_EQ(QEL_SendSABoard(1, 0, n, std::uint16_t(0x0200 + n)), 0);
    }
    for (int n = 0; n < 8; ++n) {
        EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 16 * n, 1) == 0x0100 + n; })) << n;
        EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 16 * n, 2) == 0x0200 + n; })) << n;
    }
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x1111));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, 0x2222));
    QEL_DriverClose();
}

// A unit that never answers fails its own calls; its neighbour on the line
// keeps working, and the port stays open (socat ends when its near end is
// closed, so a reopened port would end the line).
TEST_F(RtuLineTest, ASilentUnitFailsAloneAndThePortStaysOpen)
{
    SerialLine line("rtu-silent");
    const auto peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x00F0, 1);
    StderrCapture capture;
    Open(Entry(line, 1) + "," + Entry(line, 7));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x00F0));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, std::nullopt));
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(Read(0, 0, 8), 0x00F0);
        QTest::qWait(100);
    }
    EXPECT_TRUE(line.Running());
    EXPECT_EQ(Read(1, 0, 8), std::nullopt);
    QEL_DriverClose();
    const std::string printed = capture.Text();
    EXPECT_EQ(printed, "qel-modbus: board 1 (unit 7 on " + line.Near() +
                           ") is down: no answer within 300 ms\n");
}

// Noise on a line now and then spoils a reply: the request is made once more
// at once, so the panel, reading as it ticks, never sees the unit down, and
// nothing is printed. (Replies spoilt every time: test_modbus_wording.)
TEST_F(RtuLineTest, OneSpoiltReplyCostsOneTransactionAndNoGreyTick)
{
    SerialLine line("rtu-spoilt");
    const auto peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x0003);
    StderrCapture capture;
    Open(Entry(line));
    ASSERT_TRUE(ReadsBecome(0, 0, 8, 0x0003));
    for (const char* mode : {"crc", "noise", "unit", "short", "count", "function"}) {
        SCOPED_TRACE(mode);
        const int spoilt = peer->Spoilt();
        peer->ReplyOnce(mode);
        // Until the spoilt reply has gone out and two requests more have
        // been answered: the repeat, and a read after it.
        int requests = -1;
        EXPECT_TRUE(WaitFor([&] {
            EXPECT_EQ(Read(0, 0, 8), 0x0003) << "a grey tick";
            if (requests < 0 && peer->Spoilt() > spoilt)
                requests = peer->Requests();
            return requests >= 0 && peer->Requests() >= requests + 2;
        }));
        EXPECT_EQ(peer->Spoilt(), spoilt + 1);
    }
    EXPECT_TRUE(line.Running()) << "the port was closed";
    QEL_DriverClose();
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(RtuLineTest, APortAnotherProgramHoldsIsInUseUntilItLetsGo)
{
    SerialLine line("rtu-held");
    const auto peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x5A5A);
    PortHolder holder(line.Near());
    StderrCapture capture;
    Open(Entry(line));
    EXPECT_TRUE(ReceivesStatus(0, qelmodbus::kDown));
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 1), qelmodbus::kDown);
    const std::string name = "qel-modbus: board 0 (unit 1 on " + line.Near() + ")";
    // The holder lets go: the port is tried again within a second or so.
    holder.LetGo();
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x5A5A));
    QEL_DriverClose();
    EXPECT_EQ(capture.Text(), name + " is down: " + line.Near() +
                                  " is in use by another program (pid " + holder.Pid() +
                                  ", python3)\n" + name + " is back\n");
}

TEST_F(RtuLineTest, AnAdapterUnpluggedAndPluggedInAgainComesBackByItsName)
{
    SerialLine line("rtu-replug");
    auto peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x0F0F);
    StderrCapture capture;
    Open(Entry(line));
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0F0F));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0024), 0);
    EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 0) == 0x0024; }));

    // Unplugged: the line and its names go.
    peer.reset();
    line.Stop();
    EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
    QTest::qWait(1500); // looked for by name meanwhile, and not found
    // Plugged in again: new pseudo-terminals under the same names, a
    // module that lost its outputs.
    line.Start();
    peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x7007);
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x7007));
    EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 0) == 0x0024; }))
        << "the last word was not written again";
    QEL_DriverClose();
    const std::string name = "qel-modbus: board 0 (unit 1 on " + line.Near() + ")";
    const std::string printed = capture.Text();
    EXPECT_EQ(printed.rfind(name + " is down: " + line.Near() +
                                " has hung up (was the adapter unplugged?)\n",
                            0),
              0)
        << printed;
    EXPECT_TRUE(printed.ends_with(name + " is back\n")) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
}

// A line's gap keeps it quiet before each request, however often the panel
// asks: with 250 ms, at most 5 requests in a second of reads every 10 ms.
TEST_F(RtuLineTest, TheLinesGapSpacesItsRequests)
{
    SerialLine line("rtu-gap");
    const auto peer = ServeOn(line, "1");
    ASSERT_TRUE(peer->Running());
    for (const int gapMs : {0, 250}) {
        SCOPED_TRACE("gap " + std::to_string(gapMs) + " ms");
        Open("rtu:gap=" + std::to_string(gapMs) + ":" + line.Near());
        EXPECT_TRUE(ReadsBecome(0, 0, 8, 0));
        const int before = peer->Requests();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            Read(0, 0, 8);
            QTest::qWait(10);
        }
        const int requests = peer->Requests() - before;
        if (gapMs == 0)
            EXPECT_GE(requests, 20);
        else
            EXPECT_LE(requests, 5);
        QEL_DriverClose();
    }
}

} // namespace
