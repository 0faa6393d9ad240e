// Slow and silent modules hold no call into the library: the panel's thread
// only queues words and takes readings, whatever the link waits for. A call
// that waited for the module would take all of its delay; the bound asserted
// is half of it, which tells the two apart and leaves a call that a busy
// machine preempted room to finish. The figures themselves are bench/'s.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/Settings.h"

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class ModbusSlowTest : public ModbusFixture
{
};

struct Calls
{
    steady_clock::duration longest{};
    int readings = 0; // receives that gave a word
};

/// The panel's calls for `run`: a receive every 10 ms, a send every 100 ms.
Calls Drive(steady_clock::duration run, std::uint16_t* lastWord)
{
    Calls calls;
    const auto start = steady_clock::now();
    for (int n = 0; steady_clock::now() - start < run; ++n) {
        auto before = steady_clock::now();
        if (Read(0, 0, 8))
            ++calls.readings;
        calls.longest = std::max(calls.longest, steady_clock::now() - before);
        if (n % 10 == 0) {
            *lastWord = std::uint16_t(n);
            before = steady_clock::now();
            QEL_SendSABoard(0, 0, 0, *lastWord);
            calls.longest = std::max(calls.longest, steady_clock::now() - before);
        }
        QTest::qWait(10);
    }
    return calls;
}

TEST_F(ModbusSlowTest, ASlowOrSilentModuleHoldsNoCall)
{
    const struct
    {
        const char* what;
        int delayMs;
        bool answers;
    } cases[] = {
        {"replies in 300 ms", 300, true},
        {"replies in 80 ms", 80, true},
        {"silent", 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusPeer peer;
        peer.SetBits("di", 0, 0x0101);
        peer.Delay(c.delayMs);
        if (!c.answers)
            peer.Reply("silent");
        // A module that answers does so well within the timeout, however
        // busy the machine: what a slow reply does is the case, not a reply
        // that missed its time.
        timeout.Set(c.answers ? "5000" : "500");
        Open(peer.Entry());
        const auto first = steady_clock::now();
        Read(0, 0, 8); // may wait for its reading, up to 20 ms
        const auto firstTook = steady_clock::now() - first;
        std::uint16_t last = 0;
        const Calls calls = Drive(2s, &last);
        const auto bound = std::chrono::milliseconds(c.delayMs) / 2;
        EXPECT_LT(firstTook, 20ms + bound); // the first reading's wait, and no more
        EXPECT_LT(calls.longest, bound)
            << std::chrono::duration<double, std::milli>(calls.longest).count() << " ms";
        if (c.answers) {
            EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x0101)));
            EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 0); }, last));
        } else {
            EXPECT_EQ(calls.readings, 0);
        }
        QEL_DriverClose();
    }
}

// The shortest timeout accepted works against a module on loopback.
TEST_F(ModbusSlowTest, TheShortestTimeoutWorks)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x2002);
    timeout.Set(std::to_string(qelmodbus::kShortestTimeout.count()).c_str());
    Open(peer.Entry());
    EXPECT_TRUE(Becomes(Reads(0, 0, 8), Word(0x2002)));
    QEL_SendSABoard(0, 0, 2, 0x0101);
    EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 32); }, 0x0101));
}

} // namespace
