// What a module that fails does to the calls, and how its link recovers:
// replies that do not fit, a server stopped mid-run and started again (and
// the outputs written again), a connection the module closed while idle, the
// pace of reconnect attempts, and two modules that fail independently.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/Link.h"
#include "driver/modbus/Status.h"
#include "driver/modbus/TcpTransport.h"
#include "support/ClosedPort.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class ModbusFailureTest : public ModbusFixture
{
};

std::size_t Lines(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

auto Coils(ModbusPeer& peer)
{
    return [&peer] { return peer.NonZero("co"); };
}

// Each way a reply can fail the request: the call fails, the word stays
// untouched, the module goes down with one line, and once the server answers
// properly again the readings come back with one more line.
TEST_F(ModbusFailureTest, AReplyThatDoesNotFitFailsTheCallAndTheModuleRecovers)
{
    const struct
    {
        const char* mode;
        const char* why; // part of the reason the down line gives
    } modes[] = {
        {"short", "an incomplete reply within 50 ms"},
        {"silent", "no answer within 50 ms"},
        // Every byte within the timeout of the one before, the whole reply not.
        {"trickle", "an incomplete reply within 50 ms"},
        {"drop", "Connection reset by peer"},
        // The header's length is the reply's; its byte count is not.
        {"count", "a reply that does not fit the request"},
        {"tid", "a reply that does not fit the request"},
        {"function", "a reply that does not fit the request"},
        {"unit", "a reply from a unit other than 1"},
    };
    ModbusPeer peer;
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x1001);
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0x1001)));
        StderrCapture capture;
        peer.Reply(m.mode);
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), kNoReading));
        EXPECT_TRUE(
            Becomes([] { return QEL_SendSABoard(0, 0, 0, 0); }, std::uint16_t(qelmodbus::kDown)));
        EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        peer.Reply("normal");
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x1001)));
        const std::string name = "qel-modbus: board 0 (" + peer.Entry() + ")";
        EXPECT_TRUE(Printed(capture, name + " is down: " + m.why + "\n" + name + " is back\n"));
    }
    // Writes go through on the same connection as reads.
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x00F0), 0);
    EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 0); }, 0x00F0));
}

// A server stopped mid-run and a new one on the same port, its coils all 0:
// when it is back, the last word given to each send address is written
// again, the ones given while it was down included, so the outputs match the
// boxes; with QEL_MODBUS_RESTORE=no nothing is written until the next send.
TEST_F(ModbusFailureTest, AModuleBackAfterAnOutageGetsTheLastWordsAgainUnlessRestoreIsOff)
{
    const struct
    {
        const char* restore;
        const char* coils; // the new server's, once it is back
    } cases[] = {
        {nullptr, "0=1 1=1 4=1 16=1 17=1"},
        {"yes", "0=1 1=1 4=1 16=1 17=1"},
        {"no", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore ? c.restore : "unset");
        auto peer = std::make_unique<ModbusPeer>();
        const std::uint16_t port = peer->Port();
        const std::string entry = peer->Entry();
        restore.Set(c.restore);
        Open(entry);
        peer->SetBits("di", 16, 0x00FF);
        ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0013), 0);
        ASSERT_TRUE(Becomes(Reads(0, 0, 9), Word(0x00FF)));
        ASSERT_TRUE(Becomes(Coils(*peer), std::string("0=1 1=1 4=1")));

        StderrCapture capture;
        peer->Stop();
        EXPECT_TRUE(Becomes(Reads(0, 0, 9), kNoReading));
        EXPECT_TRUE(Becomes([] { return QEL_SendSABoard(0, 0, 1, 0x0003); },
                            std::uint16_t(qelmodbus::kDown)));

        peer = std::make_unique<ModbusPeer>(port);
        ASSERT_TRUE(peer->Running());
        peer->SetBits("di", 16, 0xF00F);
        EXPECT_TRUE(Becomes(Reads(0, 0, 9), Word(0xF00F)));
        EXPECT_TRUE(Becomes(Coils(*peer), std::string(c.coils)));
        QTest::qWait(200); // nothing more arrives late
        EXPECT_EQ(peer->NonZero("co"), c.coils);
        const std::string printed = capture.Text();
        EXPECT_EQ(Lines(printed), 2) << printed;
        EXPECT_EQ(printed.rfind("qel-modbus: board 0 (" + entry + ") is down: ", 0), 0) << printed;
        EXPECT_NE(printed.find("qel-modbus: board 0 (" + entry + ") is back\n"), std::string::npos);
        QEL_DriverClose();
    }
}

// A healthy module that closes a connection left idle (many do, and so does
// one restarted while the panel was stopped): the link notices before its
// next request and connects again at once. No call fails, no word is lost,
// nothing is printed.
TEST_F(ModbusFailureTest, AConnectionTheModuleClosedIsMadeAgainWithoutLosingAnything)
{
    ModbusPeer peer;
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x0042);
    ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0042)));
    StderrCapture capture;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        peer.CloseConnections();
        QTest::qWait(50); // idle, the close arrived
        const auto word = std::uint16_t(1u << round);
        ASSERT_EQ(QEL_SendSABoard(0, 0, 0, word), 0);
        EXPECT_TRUE(Becomes(Coils(peer), std::to_string(round) + "=1"));
        for (int call = 0; call < 20; ++call) {
            EXPECT_EQ(Read(0, 0, 8), 0x0042);
            QTest::qWait(2);
        }
        // While reads go on, too.
        peer.CloseConnections();
        for (int call = 0; call < 20; ++call) {
            EXPECT_EQ(Read(0, 0, 8), 0x0042);
            QTest::qWait(2);
        }
        // The reads gave the reading they found; the new connection comes with the next.
        EXPECT_TRUE(Becomes([&] { return peer.Connections(); }, 1 + 2 * round));
    }
    EXPECT_EQ(capture.Text(), "");
}

// Active after a 3 s Stop, against a module that closed the idle connection
// meanwhile: the first receive waits for the reading the new connection
// brings, and shows the module's inputs as they are now, not a grey tick.
// The link's own promise (a first reading within 20 ms) is bench_modbus's to
// measure; here it may wait long, as a loaded machine needs.
TEST_F(ModbusFailureTest, TheFirstReceiveAfterAPauseShowsTheModulesInputs)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x0081);
    qelmodbus::Link link(std::make_unique<qelmodbus::TcpTransport>("127.0.0.1", peer.Port()),
                         {.timeout = 50ms, .firstReading = 5s});
    const std::size_t unit = link.AddUnit("board 0", peer.Entry(), 1);
    link.Start();
    const auto receive = [&](std::uint16_t* word) {
        return link.Receive(unit, qelmodbus::Function::ReadInputBits, 0, word);
    };
    std::uint16_t word = 0;
    ASSERT_EQ(receive(&word), 0);
    EXPECT_EQ(word, 0x0081);
    std::this_thread::sleep_for(3s); // stopped
    peer.CloseConnections();
    peer.SetBits("di", 0, 0x0118);
    EXPECT_EQ(receive(&word), 0) << "a grey first tick";
    EXPECT_EQ(word, 0x0118);
    EXPECT_EQ(peer.Connections(), 2);
}

// A port that nothing listens on: an unreachable module opens, and its calls
// fail. The refusal is news at once: it costs nothing like the timeout.
TEST_F(ModbusFailureTest, AnUnreachableModuleOpensAndFailsItsCallsWithOneLine)
{
    const std::string entry = "127.0.0.1:" + std::to_string(support::ClosedPort()) + "/1";
    // The longest timeout: a connect that waited it out would not be down
    // within Becomes' bound, half of it.
    timeout.Set("10000");
    StderrCapture capture;
    Open(entry);
    EXPECT_TRUE(
        Becomes([] { return QEL_SendSABoard(0, 0, 0, 1); }, std::uint16_t(qelmodbus::kDown)));
    const auto start = steady_clock::now();
    while (steady_clock::now() - start < 1500ms) { // past a reconnect attempt
        EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 1), qelmodbus::kDown);
        QTest::qWait(10);
    }
    EXPECT_TRUE(
        Printed(capture, "qel-modbus: board 0 (" + entry + ") is down: Connection refused\n"));
}

/// A loopback listener that never accepts, its accept queue filled by the
/// test's own connections: a further connection attempt gets no answer at all
/// (the kernel drops its SYN), as from a module that is switched off or
/// behind a link that went dead.
class FullListener
{
public:
    FullListener()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Connect until one attempt hangs: the queue is full from then on.
        for (int attempt = 0; attempt < 16 && !full_; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            fillers_.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                continue;
            pollfd waiting{fd, POLLOUT, 0};
            full_ = errno == EINPROGRESS && ::poll(&waiting, 1, 200) == 0;
        }
    }
    ~FullListener()
    {
        for (const int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    bool Full() const { return full_; }
    std::uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    bool full_ = false;
    std::vector<int> fillers_;
};

// A connection that is not accepted within the timeout: the link gives up
// within the timeout (connecting is bounded like a reply) and says so once;
// the calls never wait for it.
TEST_F(ModbusFailureTest, AConnectThatGetsNoAnswerFailsWithinTheTimeout)
{
    FullListener listener;
    ASSERT_TRUE(listener.Full()) << "the accept queue did not fill";
    const std::string entry = "127.0.0.1:" + std::to_string(listener.Port()) + "/1";
    timeout.Set("200");
    StderrCapture capture;
    const auto start = steady_clock::now();
    Open(entry);
    EXPECT_TRUE(
        Becomes([] { return QEL_SendSABoard(0, 0, 0, 1); }, std::uint16_t(qelmodbus::kDown)));
    // The timeout and a margin for a loaded machine, well short of two.
    EXPECT_LT(steady_clock::now() - start, 300ms) << "the connect is not bounded by the timeout";
    EXPECT_TRUE(Printed(capture, "qel-modbus: board 0 (" + entry +
                                     ") is down: no connection within 200 ms\n"));
}

// A reply that comes after its timeout, whole or dribbled out a byte at a
// time within the timeout of the one before, is no reading: not for its own
// request, and not for a later one, though the connection stays open.
TEST_F(ModbusFailureTest, AReplyLaterThanItsTimeoutIsNoReading)
{
    const struct
    {
        const char* what;
        int delayMs;      // each reply held this long
        const char* mode; // then sent so
        const char* why;
    } cases[] = {
        {"late", 200, "normal", "no answer within 50 ms"},
        {"dribbled", 0, "trickle", "an incomplete reply within 50 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusPeer peer;
        peer.SetBits("di", 0, 0x5AA5);
        timeout.Set("50");
        Open(peer.Entry());
        ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0x5AA5)));
        StderrCapture capture;
        peer.Delay(c.delayMs);
        peer.Reply(c.mode);
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), kNoReading));
        // Past the retries a second apart, each of which a late reply could
        // be taken for.
        const int requests = peer.Requests();
        const auto start = steady_clock::now();
        while (steady_clock::now() - start < 2500ms) {
            EXPECT_EQ(Read(0, 0, 8), std::nullopt);
            QTest::qWait(10);
        }
        EXPECT_GT(peer.Requests(), requests) << "no retry while the replies were late";
        EXPECT_EQ(peer.Connections(), 1) << "the connection was dropped";
        peer.Delay(0);
        peer.Reply("normal");
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x5AA5)));
        const std::string name = "qel-modbus: board 0 (" + peer.Entry() + ")";
        EXPECT_TRUE(Printed(capture, name + " is down: " + c.why + "\n" + name + " is back\n"));
        QEL_DriverClose();
    }
}

// A module down is tried again once a second, not at every call: against a
// server that drops every connection at its first request, over 2.5 s of
// calls every 10 ms, the link connects at most twice (it repeats a request
// once on a fresh connection) per attempt: the first and one a second.
TEST_F(ModbusFailureTest, ADownModuleIsTriedAgainAtMostOncePerSecond)
{
    ModbusPeer peer;
    peer.Reply("drop");
    StderrCapture capture;
    const auto start = steady_clock::now();
    Open(peer.Entry());
    while (steady_clock::now() - start < 2500ms) {
        EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        QTest::qWait(10);
    }
    const int connections = peer.Connections();
    EXPECT_GE(connections, 2);
    EXPECT_LE(connections, 2 * 4);
    peer.Reply("normal");
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0)));
    const std::string printed = PrintedLines(capture, 2); // down, back
    EXPECT_EQ(Lines(printed), 2) << printed;
}

TEST_F(ModbusFailureTest, TwoModulesAreBoardsZeroAndOneAndFailIndependently)
{
    ModbusPeer first;
    auto second = std::make_unique<ModbusPeer>();
    Open(first.Entry() + "," + second->Entry());
    first.SetBits("di", 0, 0x0101);
    second->SetBits("di", 0, 0x8080);

    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x000F), 0);
    ASSERT_EQ(QEL_SendSABoard(1, 0, 0, 0xF000), 0);
    EXPECT_TRUE(Becomes(Coils(first), std::string("0=1 1=1 2=1 3=1")));
    EXPECT_TRUE(Becomes(Coils(*second), std::string("12=1 13=1 14=1 15=1")));
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0101)));
    EXPECT_TRUE(Becomes(Reads(1, 0, 8), Word(0x8080)));
    EXPECT_EQ(Read(2, 0, 8), std::nullopt);

    StderrCapture capture;
    second->Stop();
    EXPECT_TRUE(Becomes(Reads(1, 0, 8), kNoReading));
    EXPECT_EQ(Read(0, 0, 8), 0x0101) << "board 0 went down with board 1";
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0010), 0);
    EXPECT_TRUE(Becomes(Coils(first), std::string("4=1")));
    const std::string printed = PrintedLines(capture, 1);
    EXPECT_EQ(printed.rfind("qel-modbus: board 1 (", 0), 0) << printed;
    EXPECT_EQ(Lines(printed), 1) << printed;
}

// Two entries for one gateway's units (one host and port) are two modules,
// each with a link and a connection of its own: while a request to one unit
// waits for its answer, the other unit's words still go out. (The units
// behind one serial device server share its connection, as its one line.)
TEST_F(ModbusFailureTest, TwoUnitsOfOneGatewayDoNotWaitForEachOther)
{
    ModbusPeer peer(0, "127.0.0.1", "1,2");
    peer.SetBits("di", 0, 0x0001, 1);
    peer.SetBits("di", 0, 0x0002, 2);
    timeout.Set("10000");
    Open(peer.Entry(1) + "," + peer.Entry(2));
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0001)));
    EXPECT_TRUE(Becomes(Reads(1, 0, 8), Word(0x0002)));
    EXPECT_EQ(peer.Connections(), 2);
    peer.Command("hold 2");
    EXPECT_TRUE(WaitFor([&] {
        Read(1, 0, 8);
        return peer.Command("held") == "1";
    }));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x00A5), 0);
    EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 0, 1); }, 0x00A5))
        << "unit 1 waited for unit 2's answer";
    peer.Command("release 2");
    EXPECT_TRUE(Becomes(Reads(1, 0, 8), Word(0x0002)));
}

std::size_t OpenDescriptors()
{
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

// Each open of the driver connects afresh; closing it, or opening it again
// without closing, leaves no socket behind, whether the module answered or
// went down.
TEST_F(ModbusFailureTest, OpeningAgainLeavesNoConnectionBehind)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x0081);
    const std::string entry = peer.Entry() + ",127.0.0.1:" + std::to_string(support::ClosedPort());
    StderrCapture capture;
    const std::size_t before = OpenDescriptors();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Open(entry);
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0081)));
        EXPECT_EQ(Read(1, 0, 8), std::nullopt);
        Open(entry); // again, without a close
        EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0081)));
        QEL_DriverClose();
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_EQ(peer.Connections(), 2 * round);
    }
}

// What is still queued when the driver closes is written before it returns,
// even on a module slow to answer; and a silent one holds the close for at
// most about a timeout, not a timeout per word.
TEST_F(ModbusFailureTest, ClosingWritesWhatIsQueuedWithinATimeout)
{
    ModbusPeer peer;
    timeout.Set("500");
    Open(peer.Entry());
    ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0)));
    peer.Delay(100);
    for (std::uint16_t sa = 0; sa < 3; ++sa)
        ASSERT_EQ(QEL_SendSABoard(0, 0, sa, 1), 0);
    QEL_DriverClose();
    EXPECT_EQ(peer.NonZero("co"), "0=1 16=1 32=1");

    Open(peer.Entry());
    ASSERT_TRUE(Becomes(Reads(0, 0, 8), Word(0)));
    peer.Reply("silent");
    for (std::uint16_t sa = 0; sa < 8; ++sa)
        ASSERT_EQ(QEL_SendSABoard(0, 0, sa, 2), 0);
    StderrCapture capture;
    const auto closing = steady_clock::now();
    QEL_DriverClose();
    // One timeout to write, and the request in flight when the close came.
    EXPECT_LT(steady_clock::now() - closing, 1500ms);
}

// IPv4 and IPv6 addresses, and the unit each entry names (names: test_modbus_names).
TEST_F(ModbusFailureTest, IPv6AndUnitsReachTheListedModule)
{
    ModbusPeer v4(0, "127.0.0.1", "1,2");
    ModbusPeer v6(0, "::1", "7");
    ASSERT_TRUE(v6.Running());
    Open(v4.Entry(2) + "," + v6.Entry(7) + "," + v4.Entry(1));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0002), 0);
    ASSERT_EQ(QEL_SendSABoard(1, 0, 0, 0x0004), 0);
    ASSERT_EQ(QEL_SendSABoard(2, 0, 0, 0x0008), 0);
    EXPECT_TRUE(Becomes([&] { return v4.NonZero("co", 2); }, std::string("1=1")));
    EXPECT_TRUE(Becomes([&] { return v6.NonZero("co", 7); }, std::string("2=1")));
    EXPECT_TRUE(Becomes([&] { return v4.NonZero("co", 1); }, std::string("3=1")));
}

} // namespace
