// The serial transport against a unit the test plays itself on the far end
// of a pseudo-terminal pair, so that it knows when each byte went out: the
// silence before each request, and a reply that comes after its request
// timed out, which must not pass for the next request's.
#include "PseudoTerminal.h"
#include "driver/modbus/Crc16.h"
#include "driver/modbus/Line.h"
#include "driver/modbus/RtuTransport.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qelmodbus::Function;
using qelmodbus::Reply;
using qelmodbus::Request;
using Clock = std::chrono::steady_clock;

const Request kRead{1, Function::ReadInputBits, 0, 0};
constexpr std::size_t kRequestLength = 8;

/// The unit's side of the line: whole requests in, replies out.
class FarEnd
{
public:
    explicit FarEnd(int master) : master_(master) {}

    /// Waits (at most 5 s) for a whole request; when its first byte came.
    bool Request(Clock::time_point* at)
    {
        std::size_t have = 0;
        std::uint8_t bytes[kRequestLength];
        const auto by = Clock::now() + 5s;
        while (have < kRequestLength && Clock::now() < by) {
            pollfd entry{master_, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(master_, bytes + have, kRequestLength - have);
            if (got > 0 && have == 0)
                *at = Clock::now();
            if (got > 0)
                have += std::size_t(got);
        }
        return have == kRequestLength;
    }

    /// Sends unit 1's reply to kRead with `word`; when it began to go out:
    /// the transport cannot have it sooner, while a time taken after the
    /// write may be later than the transport read it.
    Clock::time_point Reply(std::uint16_t word)
    {
        std::vector<std::uint8_t> frame{1, 0x02, 2, std::uint8_t(word & 0xFF),
                                        std::uint8_t(word >> 8)};
        const std::uint16_t crc = qelmodbus::Crc16(frame.data(), frame.size());
        frame.push_back(std::uint8_t(crc & 0xFF));
        frame.push_back(std::uint8_t(crc >> 8));
        const Clock::time_point sent = Clock::now();
        EXPECT_EQ(::write(master_, frame.data(), frame.size()), ssize_t(frame.size()));
        return sent;
    }

private:
    int master_;
};

/// The transport on a pseudo-terminal's device, the unit on its far end.
class RtuTransportTest : public ::testing::Test
{
protected:
    ::testing::AssertionResult Opened(std::uint32_t baud)
    {
        if (!pty.Ok())
            return ::testing::AssertionFailure() << "no pseudo-terminal";
        transport = std::make_unique<qelmodbus::RtuTransport>(qelmodbus::Line{pty.Path(), baud});
        if (const std::string why = transport->Open(1s); !why.empty())
            return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }

    PseudoTerminal pty;
    FarEnd unit{pty.Master()};
    std::unique_ptr<qelmodbus::RtuTransport> transport;
};

// At 1200 baud a frame ends with 32 ms of silence (3.5 characters of 11
// bits): a request never follows the last reply sooner, however soon it is
// made. Only a lower bound is checked, which a loaded machine only lengthens.
TEST_F(RtuTransportTest, EachRequestFollowsThreeAndAHalfCharactersOfSilence)
{
    ASSERT_TRUE(Opened(1200));
    Clock::time_point replied{}, next{};
    std::thread far([&] {
        Clock::time_point first{};
        if (unit.Request(&first))
            replied = unit.Reply(0x0102);
        unit.Request(&next);
        unit.Reply(0x0304);
    });
    const Reply first = transport->Transact(kRead, 5s);
    const Reply second = transport->Transact(kRead, 5s);
    far.join();
    EXPECT_EQ(first.kind, Reply::Kind::Ok) << first.why;
    EXPECT_EQ(second.kind, Reply::Kind::Ok) << second.why;
    EXPECT_GE(next - replied, 32ms);
    EXPECT_GE(qelmodbus::FrameSilence(1200), 32ms);
    EXPECT_LT(qelmodbus::FrameSilence(1200), 33ms);
}

// A reply that comes after its request timed out is dropped before the next
// request goes out: the next reading is the next reply's word.
TEST_F(RtuTransportTest, ALateReplyIsNotTakenForTheNextRequests)
{
    ASSERT_TRUE(Opened(19200));
    std::mutex mutex;
    std::condition_variable changed;
    bool timedOut = false, lateSent = false;
    std::thread far([&] {
        Clock::time_point at{};
        if (!unit.Request(&at))
            return;
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, 10s, [&] { return timedOut; });
        }
        unit.Reply(0x1111); // late
        {
            std::lock_guard lock(mutex);
            lateSent = true;
        }
        changed.notify_all();
        if (unit.Request(&at))
            unit.Reply(0x2222);
    });
    const Reply first = transport->Transact(kRead, 50ms);
    EXPECT_EQ(first.kind, Reply::Kind::Failed) << first.why;
    {
        std::unique_lock lock(mutex);
        timedOut = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return lateSent; });
    }
    // The late reply went out before this request does.
    const Reply second = transport->Transact(kRead, 5s);
    far.join();
    EXPECT_EQ(second.kind, Reply::Kind::Ok) << second.why;
    EXPECT_EQ(second.word, 0x2222) << "the late reply was taken for this one";
}

} // namespace
