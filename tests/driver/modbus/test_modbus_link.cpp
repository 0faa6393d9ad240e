// One link against a transport the test scripts: the exact requests it
// makes, in order (writes first, in the order queued, a queued word replaced
// in place; reads of what was asked for), what it does after each kind of
// reply (a connection closed by the far end, a lost one, a silent unit), and
// the close. No Qt and no peer process, so that the thread sanitizer
// (./dev tsan) sees every access the link's thread and the caller make.
#include "driver/modbus/Link.h"
#include "driver/modbus/Status.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace qelmodbus {
void PrintTo(const Request& r, std::ostream* os)
{
    *os << (IsWrite(r.function) ? "write " : "read ") << r.address << " " << r.word;
}
} // namespace qelmodbus

namespace {

using namespace std::chrono_literals;
using qelmodbus::Function;
using qelmodbus::Link;
using qelmodbus::Reply;
using qelmodbus::Request;

/// What the fake transport does, shared with the test behind a mutex.
struct Script
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Request> requests; // every request, in the order made
    int opens = 0;
    std::string openError;      // what Open returns
    bool closedByPeer = false;  // StillOpen's next answer is false
    bool held = false;          // requests wait while set
    bool openHeld = false;      // so does Open
    std::atomic<long> looks{0}; // how often the link looked whether it is open: its turns
    std::map<std::uint16_t, std::uint16_t> inputs;
    std::function<Reply(const Request&)> answer; // overrides the inputs when set

    Reply Answer(const Request& request)
    {
        if (answer)
            return answer(request);
        Reply reply;
        reply.kind = Reply::Kind::Ok;
        reply.word = qelmodbus::IsWrite(request.function) ? request.word : inputs[request.address];
        return reply;
    }
};

class FakeTransport final : public qelmodbus::Transport
{
public:
    explicit FakeTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    std::string Open(std::chrono::milliseconds) override
    {
        std::this_thread::sleep_for(5ms); // a connect takes its time
        std::unique_lock lock(script_->mutex);
        ++script_->opens;
        script_->changed.notify_all();
        script_->changed.wait(lock, [&] { return !script_->openHeld; });
        open_ = script_->openError.empty();
        return script_->openError;
    }
    bool IsOpen() const override
    {
        ++script_->looks;
        return open_;
    }
    bool StillOpen() override
    {
        std::lock_guard lock(script_->mutex);
        if (script_->closedByPeer) {
            script_->closedByPeer = false;
            open_ = false;
        }
        return open_;
    }
    Reply Transact(const Request& request, std::chrono::milliseconds) override
    {
        std::unique_lock lock(script_->mutex);
        script_->requests.push_back(request);
        script_->changed.notify_all();
        script_->changed.wait(lock, [&] { return !script_->held; });
        Reply reply = script_->Answer(request);
        if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed)
            open_ = false;
        return reply;
    }
    void Close() override { open_ = false; }

private:
    std::shared_ptr<Script> script_;
    bool open_ = false;
};

Request Write(std::uint16_t address, std::uint16_t word)
{
    return {1, Function::WriteCoils, address, word};
}
Request Read(std::uint16_t address)
{
    return {1, Function::ReadInputBits, address, 0};
}

class LinkTest : public ::testing::Test
{
protected:
    void Start(qelmodbus::LinkSettings settings = {})
    {
        link = std::make_unique<Link>(std::make_unique<FakeTransport>(script), settings);
        link->AddUnit("board 0", "fake/1", 1);
        link->Start();
    }

    /// Waits up to 5 s until the link has made `count` requests.
    bool Made(std::size_t count)
    {
        std::unique_lock lock(script->mutex);
        return script->changed.wait_for(lock, 5s, [&] { return script->requests.size() >= count; });
    }
    /// Waits up to 5 s until `done` holds, asking every millisecond.
    template <class Pred> static bool Eventually(Pred done)
    {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    /// Waits up to 5 s until the board's sends fail: the link has seen it down.
    bool SeenDown(std::uint16_t address, std::uint16_t word)
    {
        return Eventually([&] { return Send(address, word) != 0; });
    }
    std::vector<Request> Requests()
    {
        std::lock_guard lock(script->mutex);
        return script->requests;
    }
    void Hold(bool held)
    {
        std::lock_guard lock(script->mutex);
        script->held = held;
        script->changed.notify_all();
    }
    std::uint16_t Send(std::uint16_t address, std::uint16_t word)
    {
        return link->Send(0, Function::WriteCoils, address, word);
    }
    std::uint16_t Receive(std::uint16_t address, std::uint16_t* word)
    {
        return link->Receive(0, Function::ReadInputBits, address, word);
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<Link> link;
};

// While a request is in flight, words queue: they go out before any read, in
// the order first queued, each address with its newest word.
TEST_F(LinkTest, QueuedWordsGoFirstInOrderANewerWordReplacingAQueuedOne)
{
    Start();
    Hold(true);
    ASSERT_EQ(Send(0, 0x0001), 0); // in flight, held
    ASSERT_TRUE(Made(1));
    std::uint16_t word = 0;
    Receive(16, &word); // asked for: read after the writes
    ASSERT_EQ(Send(32, 0x0002), 0);
    ASSERT_EQ(Send(48, 0x0003), 0);
    ASSERT_EQ(Send(32, 0x0004), 0); // replaces 0x0002, keeps its place
    Hold(false);
    ASSERT_TRUE(Made(4));
    const std::vector<Request> expected = {Write(0, 1), Write(32, 4), Write(48, 3), Read(16)};
    std::this_thread::sleep_for(50ms); // nothing more: the read was asked for once
    EXPECT_EQ(Requests(), expected);
}

// A read is made only while asked for: one per receive since the last read.
// How long a first receive may wait is the link's promise to its caller (20 ms,
// measured by bench_modbus); that its reading comes in that time is up to the
// machine's scheduler, so here the first receive may wait long.
TEST_F(LinkTest, AReceiveGivesTheFreshestReadingAndAsksForTheNext)
{
    script->inputs[0] = 0x1234;
    Start({.firstReading = 5s});
    std::uint16_t word = 0;
    EXPECT_EQ(Receive(0, &word), 0) << "the first reading was not waited for";
    EXPECT_EQ(word, 0x1234);
    {
        std::lock_guard lock(script->mutex);
        script->inputs[0] = 0x4321;
    }
    ASSERT_TRUE(Made(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Requests().size(), 1u) << "read without being asked";
    Receive(0, &word);
    ASSERT_TRUE(Made(2));
    EXPECT_TRUE(Eventually([&] { return Receive(0, &word) == 0 && word == 0x4321; })) << word;
}

// After the panel has asked for nothing for longer than a reading stays
// young (2 timeouts and a second; a Stop, then Active), the first receive
// is a first receive again: it waits for a fresh reading, up to
// `firstReading`, and only then says stale, rather than at once.
TEST_F(LinkTest, TheFirstReceiveAfterAPauseWaitsForAFreshReading)
{
    const struct
    {
        bool held; // the read after the pause does not end in time
        std::chrono::milliseconds firstReading;
    } cases[] = {{true, 300ms}, {false, 5s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held ? "held" : "answered");
        script = std::make_shared<Script>();
        script->inputs[0] = 0x1234;
        Start({.timeout = 10ms, .firstReading = c.firstReading});
        std::uint16_t word = 0;
        ASSERT_TRUE(Eventually([&] { return Receive(0, &word) == 0 && word == 0x1234; }));
        std::this_thread::sleep_for(1100ms); // the pause, past the 1.02 s a reading stays young
        {
            std::lock_guard lock(script->mutex);
            script->inputs[0] = 0x4321;
        }
        Hold(c.held);
        const auto start = std::chrono::steady_clock::now();
        const std::uint16_t status = Receive(0, &word);
        const auto waited = std::chrono::steady_clock::now() - start;
        if (c.held) {
            EXPECT_EQ(status, qelmodbus::kStale);
            EXPECT_GE(waited, c.firstReading) << "said stale without waiting";
            Hold(false);
            EXPECT_TRUE(Eventually([&] { return Receive(0, &word) == 0 && word == 0x4321; }));
        } else {
            EXPECT_EQ(status, 0) << "the old reading's staleness, not a fresh reading";
            EXPECT_EQ(word, 0x4321);
        }
        link.reset();
    }
}

// The far end closed the connection: opened again at once and the request
// repeated, the unit never down, nothing lost.
TEST_F(LinkTest, AConnectionClosedByTheFarEndIsMadeAgainAndTheRequestRepeated)
{
    Start();
    ASSERT_EQ(Send(0, 0x0010), 0);
    ASSERT_TRUE(Made(1));
    {
        std::lock_guard lock(script->mutex);
        script->closedByPeer = true; // noticed before the next request
    }
    ASSERT_EQ(Send(0, 0x0020), 0);
    ASSERT_TRUE(Made(2));
    {
        std::lock_guard lock(script->mutex);
        // Called on the link's thread, perhaps after this test body: owns its count.
        script->answer = [calls = std::make_shared<int>(0)](const Request& r) {
            Reply reply;
            reply.kind = ++*calls == 1 ? Reply::Kind::Closed : Reply::Kind::Ok;
            reply.word = r.word;
            return reply;
        };
    }
    ASSERT_EQ(Send(0, 0x0040), 0); // closed as it went out
    ASSERT_TRUE(Made(4));
    const std::vector<Request> expected = {Write(0, 0x10), Write(0, 0x20), Write(0, 0x40),
                                           Write(0, 0x40)};
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(Send(0, 0x0040), 0) << "the unit went down";
    std::lock_guard lock(script->mutex);
    EXPECT_EQ(script->opens, 3);
}

// A lost connection: the unit is down; when it answers again the last word of
// each send address is written again, before anything else, unless restore
// is off.
TEST_F(LinkTest, AUnitBackAfterAnOutageGetsItsLastWordsAgainUnlessRestoreIsOff)
{
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "no restore");
        script = std::make_shared<Script>();
        Start({.restore = restore});
        ASSERT_EQ(Send(0, 0x0001), 0);
        ASSERT_EQ(Send(16, 0x0002), 0);
        ASSERT_TRUE(Made(2));
        {
            std::lock_guard lock(script->mutex);
            script->answer = [](const Request&) { return Reply{Reply::Kind::Lost, 0, 0, "gone"}; };
            // The try a second later waits in its open until the calls below
            // are made, however late this thread runs: they are made while down.
            script->openHeld = true;
        }
        ASSERT_EQ(Send(0, 0x0003), 0);
        ASSERT_TRUE(Made(3));
        std::uint16_t word = 0;
        EXPECT_TRUE(SeenDown(16, 0x0004)) << "not down";
        Receive(0, &word); // asked for while down
        {
            std::lock_guard lock(script->mutex);
            script->answer = nullptr;
            script->openHeld = false;
            script->changed.notify_all();
        }
        // A second after the failure the link tries again: with restore on,
        // with the word given while down, then the last word of each address
        // (the probe's own too); without, with the read.
        const std::vector<Request> expected =
            restore ? std::vector<Request>{Write(16, 4), Write(0, 3), Write(16, 4), Read(0)}
                    : std::vector<Request>{Read(0)};
        ASSERT_TRUE(Made(3 + expected.size()));
        std::this_thread::sleep_for(100ms);
        std::vector<Request> after = Requests();
        after.erase(after.begin(), after.begin() + 3);
        EXPECT_EQ(after, expected);
        link.reset();
    }
}

// A unit that is down is tried again once its second is up, but only for a
// request: asked for nothing, the link's thread sleeps until it is asked,
// rather than waking again and again for a try it has no request for.
TEST_F(LinkTest, ADownUnitAskedForNothingLeavesTheLinkAsleep)
{
    Start({.restore = false});
    {
        std::lock_guard lock(script->mutex);
        script->answer = [](const Request&) { return Reply{Reply::Kind::Lost, 0, 0, "gone"}; };
    }
    ASSERT_EQ(Send(0, 0x0001), 0);
    ASSERT_TRUE(SeenDown(0, 0x0001));    // not queued: restore is off
    std::this_thread::sleep_for(1200ms); // past the time it may be tried again
    const long looks = script->looks;
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(script->looks - looks, 2) << "the link's thread is awake with nothing to do";
    {
        std::lock_guard lock(script->mutex);
        script->answer = nullptr;
    }
    std::uint16_t word = 0;
    Receive(0, &word); // asked at last: tried at once
    ASSERT_TRUE(Made(2));
    EXPECT_EQ(Requests().back(), Read(0));
}

// Closing writes what is still queued, then stops; the caller's thread and
// the link's meet only through the link's own locking. Closing gives the
// queue one timeout (bench_modbus measures that bound); here the timeout is
// long, so that what is checked is what is written, not how soon the
// machine lets the link's thread run.
TEST_F(LinkTest, ClosingWritesWhatIsQueued)
{
    Start({.timeout = 5s});
    Hold(true);
    ASSERT_EQ(Send(0, 1), 0);
    ASSERT_TRUE(Made(1));
    for (std::uint16_t address = 16; address <= 64; address += 16)
        ASSERT_EQ(Send(address, address), 0);
    link->Stop(); // the close comes while the first write is in flight
    Hold(false);
    link.reset();
    const std::vector<Request> expected = {Write(0, 1), Write(16, 16), Write(32, 32), Write(48, 48),
                                           Write(64, 64)};
    EXPECT_EQ(Requests(), expected);
}

// A close that comes while the link is opening its transport (a connect or
// a lookup in progress) ends the link once the open returns; it must not
// sleep through the close.
TEST_F(LinkTest, AClosingDuringAnOpenEndsTheLink)
{
    for (int round = 0; round < 20; ++round) {
        script = std::make_shared<Script>();
        script->openHeld = true;
        Start();
        {
            std::unique_lock lock(script->mutex);
            ASSERT_TRUE(script->changed.wait_for(lock, 5s, [&] { return script->opens == 1; }));
        }
        auto closed = std::async(std::launch::async, [this] { link.reset(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
        {
            std::lock_guard lock(script->mutex);
            script->openHeld = false;
            script->changed.notify_all();
        }
        if (closed.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "the link slept through its close (round " << round << ")";
            std::_Exit(1); // its thread cannot be joined
        }
    }
}

} // namespace
