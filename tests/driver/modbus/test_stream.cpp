// The POSIX byte stream every Modbus framer reads and writes through, on a
// connected pair of sockets: what it says when bytes come, when none do, when
// the far end closes, and what its deadlines bound.
#include "driver/modbus/PosixStream.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using qelmodbus::PosixStream;
using qelmodbus::StreamResult;
using Kind = StreamResult::Kind;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

// Our end a stream, the far end a plain descriptor the test drives.
class StreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        ours_ = fds[0];
        far_ = fds[1];
        stream_ = PosixStream(ours_, PosixStream::Kind::Socket);
    }
    void TearDown() override
    {
        ::close(ours_);
        if (far_ >= 0)
            ::close(far_);
    }
    void Send(const std::string& bytes)
    {
        ASSERT_EQ(::write(far_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void CloseFar()
    {
        ::close(far_);
        far_ = -1;
    }

    int ours_ = -1;
    int far_ = -1;
    PosixStream stream_{-1, PosixStream::Kind::Socket};
    // Long enough for anything that is already there; the tests that wait it
    // out are those where nothing comes.
    const qelmodbus::Deadline soon_ = steady_clock::now() + 5s;
};

TEST_F(StreamTest, AReadTakesWhatHasArrivedUpToItsSize)
{
    Send("abcde");
    std::uint8_t into[3];
    const StreamResult first = stream_.Read(into, sizeof into, soon_);
    EXPECT_EQ(first.kind, Kind::Ok);
    EXPECT_EQ(std::string(into, into + first.count), "abc");
    const StreamResult rest = stream_.Read(into, sizeof into, soon_);
    EXPECT_EQ(std::string(into, into + rest.count), "de");
}

TEST_F(StreamTest, AReadWithNothingToReadEndsAtItsDeadline)
{
    std::uint8_t into[4];
    const auto by = steady_clock::now() + 50ms;
    const StreamResult result = stream_.Read(into, sizeof into, by);
    EXPECT_EQ(result.kind, Kind::TimedOut);
    EXPECT_EQ(result.count, 0u);
    EXPECT_GE(steady_clock::now(), by);
    EXPECT_FALSE(stream_.Gone());
}

TEST_F(StreamTest, DroppedInputIsNeverRead)
{
    Send("late reply");
    EXPECT_EQ(stream_.DropInput().kind, Kind::Ok);
    Send("x");
    std::uint8_t into[16];
    const StreamResult result = stream_.Read(into, sizeof into, soon_);
    EXPECT_EQ(std::string(into, into + result.count), "x");
}

TEST_F(StreamTest, AFarEndThatClosedIsGoneAndEndsTheStream)
{
    Send("unread");
    CloseFar();
    // Gone says so before the unread bytes are taken.
    EXPECT_TRUE(stream_.Gone());
    std::uint8_t into[16];
    EXPECT_EQ(stream_.Read(into, sizeof into, soon_).kind, Kind::Ok);
    const StreamResult end = stream_.Read(into, sizeof into, soon_);
    EXPECT_EQ(end.kind, Kind::Closed);
    EXPECT_EQ(end.why, "");
    EXPECT_EQ(stream_.DropInput().kind, Kind::Closed);
}

TEST_F(StreamTest, AWriteToAClosedFarEndIsABrokenPipeNotASignal)
{
    CloseFar();
    const std::uint8_t bytes[] = {1, 2, 3};
    const StreamResult result = stream_.Write(bytes, sizeof bytes, soon_);
    EXPECT_EQ(result.kind, Kind::Closed);
    EXPECT_EQ(result.why, "Broken pipe");
}

TEST_F(StreamTest, AWriteTheFarEndDoesNotTakeEndsAtItsDeadlineWithWhatWent)
{
    const std::vector<std::uint8_t> bytes(16 << 20, 0x55); // more than any socket buffer
    const StreamResult result =
        stream_.Write(bytes.data(), bytes.size(), steady_clock::now() + 50ms);
    EXPECT_EQ(result.kind, Kind::TimedOut);
    EXPECT_GT(result.count, 0u);
    EXPECT_LT(result.count, bytes.size());
}

} // namespace
