// What a module that fails does to the calls: replies that do not fit, a
// server stopped mid-run and started again, the pace of reconnect attempts,
// and two modules that fail independently.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/ModbusBackend.h"
#include "support/ClosedPort.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ModbusFailureTest : public ModbusFixture
{
};

std::size_t Lines(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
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
        {"short", "no answer within 50 ms"},
        {"silent", "no answer within 50 ms"},
        // Every byte within the timeout of the one before, the whole reply not.
        {"trickle", "no answer within 50 ms"},
        {"drop", ""},
        {"count", ""},
        {"tid", ""},
        {"function", ""},
    };
    ModbusPeer peer;
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x1001);
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_EQ(Read(0, 0, 8), 0x1001);
        peer.Reply(m.mode);
        StderrCapture capture;
        EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        EXPECT_EQ(Read(0, 0, 8), std::nullopt) << "a down module answered at once";
        peer.Reply("normal");
        EXPECT_TRUE(WaitFor([] { return Read(0, 0, 8) == 0x1001; }));
        const std::string printed = capture.Text();
        EXPECT_EQ(Lines(printed), 2) << printed;
        EXPECT_NE(printed.find("qel-modbus: board 0 (" + peer.Entry() + ") is down: " + m.why),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("qel-modbus: board 0 (" + peer.Entry() + ") is back\n"),
                  std::string::npos)
            << printed;
    }
    // Writes go through on the same connection as reads.
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x00F0), 0);
    EXPECT_EQ(peer.Bits("co", 0), 0x00F0);
}

TEST_F(ModbusFailureTest, AServerStoppedMidRunFailsTheCallsAndReadingsResumeWhenOneReturns)
{
    auto peer = std::make_unique<ModbusPeer>();
    const std::uint16_t port = peer->Port();
    const std::string entry = peer->Entry();
    Open(entry);
    peer->SetBits("di", 16, 0x00FF);
    ASSERT_EQ(Read(0, 0, 9), 0x00FF);

    StderrCapture capture;
    peer->Stop();
    EXPECT_EQ(Read(0, 0, 9), std::nullopt);
    EXPECT_NE(QEL_SendSABoard(0, 0, 1, 0x0003), 0);
    EXPECT_EQ(Read(0, 0, 9), std::nullopt);

    // A new server on the same port, holding other inputs.
    peer = std::make_unique<ModbusPeer>(port);
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 16, 0xF00F);
    EXPECT_TRUE(WaitFor([] { return Read(0, 0, 9).has_value(); }));
    EXPECT_EQ(Read(0, 0, 9), 0xF00F);
    const std::string printed = capture.Text();
    EXPECT_EQ(Lines(printed), 2) << printed;
    EXPECT_EQ(printed.rfind("qel-modbus: board 0 (" + entry + ") is down: ", 0), 0) << printed;
    EXPECT_NE(printed.find("qel-modbus: board 0 (" + entry + ") is back\n"), std::string::npos);
    EXPECT_EQ(peer->NonZero("co"), "") << "the send made while it was down arrived late";
}

// A port that nothing listens on: an unreachable module opens, and its calls fail.
TEST_F(ModbusFailureTest, AnUnreachableModuleOpensAndFailsItsCallsWithOneLine)
{
    const std::string entry = "127.0.0.1:" + std::to_string(support::ClosedPort()) + "/1";
    StderrCapture atOpen;
    Open(entry);
    const std::string opened = atOpen.Text();
    EXPECT_EQ(opened, "") << "the open connected";

    StderrCapture capture;
    for (int call = 0; call < 5; ++call) {
        EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        EXPECT_NE(QEL_SendSABoard(0, 0, 0, 1), 0);
    }
    const std::string printed = capture.Text();
    EXPECT_EQ(printed, "qel-modbus: board 0 (" + entry + ") is down: Connection refused\n");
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

// A connection that is not accepted within the timeout fails the call within
// the timeout: connecting is bounded like a reply, and the call does not go on
// to wait a second timeout for a reply.
TEST_F(ModbusFailureTest, AConnectThatGetsNoAnswerFailsWithinTheTimeout)
{
    FullListener listener;
    ASSERT_TRUE(listener.Full()) << "the accept queue did not fill";
    const std::string entry = "127.0.0.1:" + std::to_string(listener.Port()) + "/1";
    timeout.Set("200");
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send ? "send" : "receive");
        Open(entry); // afresh: not down yet, so the call connects
        StderrCapture capture;
        std::uint16_t word = kSentinel;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(send ? QEL_SendSABoard(0, 0, 0, 1) : QEL_ReceiveRABoard(0, 0, 8, &word), 0);
        const auto took = std::chrono::steady_clock::now() - start;
        // The timeout and a margin for a loaded machine, well short of two.
        EXPECT_LT(took, 300ms) << "the connect is not bounded by the timeout";
        EXPECT_EQ(word, kSentinel);
        EXPECT_EQ(capture.Text(),
                  "qel-modbus: board 0 (" + entry + ") is down: no answer within 200 ms\n");
    }
}

// The reconnect pace, on a clock the test moves: after a failure, calls fail
// without a connection until a second has passed; then one call tries again.
TEST_F(ModbusFailureTest, ADownModuleTriesAgainAtMostOncePerSecond)
{
    ModbusPeer peer;
    auto now = std::chrono::steady_clock::time_point{} + 100h;
    qelmodbus::Settings settings;
    settings.modules.push_back({"127.0.0.1", peer.Port(), 1});
    qelmodbus::ModbusBackend backend(settings, [&] { return now; });

    const struct
    {
        std::chrono::milliseconds at; // since the first call
        const char* reply;            // how the server answers from then on
        bool reads;                   // the call succeeds
        int connections;              // the server has seen, after the call
    } steps[] = {
        {0ms, "drop", false, 1},      {1ms, "drop", false, 1},      {500ms, "drop", false, 1},
        {999ms, "normal", false, 1},  {1000ms, "drop", false, 2},   {1999ms, "drop", false, 2},
        {2000ms, "normal", true, 3},  {2001ms, "normal", true, 3},  {9000ms, "normal", true, 3},
        {9000ms, "silent", false, 3}, {9500ms, "normal", false, 3}, {10000ms, "normal", true, 4},
    };
    const auto start = now;
    StderrCapture capture;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.at.count() << " ms, " << s.reply);
        now = start + s.at;
        peer.Reply(s.reply);
        std::uint16_t word = kSentinel;
        EXPECT_EQ(backend.Receive(0, 0, 8, &word) == 0, s.reads);
        EXPECT_EQ(word, s.reads ? 0 : kSentinel);
        EXPECT_EQ(peer.Connections(), s.connections);
    }
    const std::string printed = capture.Text();
    EXPECT_EQ(Lines(printed), 4) << printed; // down, back, down, back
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
    EXPECT_EQ(first.NonZero("co"), "0=1 1=1 2=1 3=1");
    EXPECT_EQ(second->NonZero("co"), "12=1 13=1 14=1 15=1");
    EXPECT_EQ(Read(0, 0, 8), 0x0101);
    EXPECT_EQ(Read(1, 0, 8), 0x8080);
    EXPECT_EQ(Read(2, 0, 8), std::nullopt);

    second->Stop();
    EXPECT_EQ(Read(1, 0, 8), std::nullopt);
    EXPECT_EQ(Read(0, 0, 8), 0x0101) << "board 0 went down with board 1";
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0010), 0);
    EXPECT_EQ(first.NonZero("co"), "4=1");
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
        EXPECT_EQ(Read(0, 0, 8), 0x0081);
        EXPECT_EQ(Read(1, 0, 8), std::nullopt);
        Open(entry); // again, without a close
        EXPECT_EQ(Read(0, 0, 8), 0x0081);
        QEL_DriverClose();
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_EQ(peer.Connections(), 2 * round);
    }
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
    EXPECT_EQ(v4.NonZero("co", 2), "1=1");
    EXPECT_EQ(v6.NonZero("co", 7), "2=1");
    EXPECT_EQ(v4.NonZero("co", 1), "3=1");
}

} // namespace
