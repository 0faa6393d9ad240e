// Modules listed by host name, through a resolver the test controls (never
// the machine's): every address a name gives is tried in turn, a name that
// does not resolve fails that module's calls and not the open or the other
// modules, it is looked up again at most once a second, and a name server
// that never answers holds no call and not the close.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/Modules.h"
#include "driver/modbus/Status.h"
#include "support/StderrCapture.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class ModbusNameTest : public ModbusFixture
{
};

/// Answers from `answers` (no entry: does not resolve) and counts lookups; a
/// host in `silent` blocks until Release, as a name server that never answers.
/// Lookups run on the links' threads, so everything is behind a mutex, and
/// the state outlives the test for a lookup still blocked when it ends.
class TestResolver
{
public:
    void Answer(const std::string& host, std::vector<std::string> addresses)
    {
        std::lock_guard lock(state_->mutex);
        state_->answers[host] = std::move(addresses);
    }
    void Forget(const std::string& host)
    {
        std::lock_guard lock(state_->mutex);
        state_->answers.erase(host);
    }
    void Silence(const std::string& host)
    {
        std::lock_guard lock(state_->mutex);
        state_->silent = host;
    }
    void Release()
    {
        std::lock_guard lock(state_->mutex);
        state_->silent.clear();
        state_->released.notify_all();
    }
    int Lookups(const std::string& host)
    {
        std::lock_guard lock(state_->mutex);
        return state_->lookups[host];
    }
    qelmodbus::Resolver Resolver()
    {
        return [state = state_](const std::string& host) {
            std::unique_lock lock(state->mutex);
            ++state->lookups[host];
            state->released.wait(lock, [&] { return state->silent != host; });
            const auto answer = state->answers.find(host);
            return answer == state->answers.end() ? qelmodbus::Resolved{{}, "not found"}
                                                  : qelmodbus::Resolved{answer->second, {}};
        };
    }
    ~TestResolver() { Release(); }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable released;
        std::map<std::string, std::vector<std::string>> answers;
        std::map<std::string, int> lookups;
        std::string silent;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

qelmodbus::Settings Modules(std::vector<qelmodbus::Endpoint> modules)
{
    qelmodbus::Settings settings;
    settings.modules = std::move(modules);
    return settings;
}

auto BackendReads(qelmodbus::ModbusBackend& backend, std::uint16_t board)
{
    return [&backend, board]() -> std::optional<std::uint16_t> {
        std::uint16_t word = kSentinel;
        if (backend.Receive(board, 0, 8, &word) != 0)
            return std::nullopt;
        return word;
    };
}

// The name gives addresses the module does not listen on before the one it
// does, in either family: each is tried in turn until one connects, and the
// messages name the address that did.
TEST_F(ModbusNameTest, EveryAddressANameGivesIsTriedInTurn)
{
    const struct
    {
        const char* listen;
        std::vector<std::string> addresses;
    } cases[] = {
        {"127.0.0.1", {"::1", "127.0.0.1"}}, // Debian's hosts file: localhost is ::1 first
        {"::1", {"127.0.0.1", "::1"}},
        {"127.0.0.1", {"::1", "127.0.0.2", "127.0.0.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        auto peer = std::make_unique<ModbusPeer>(0, c.listen);
        ASSERT_TRUE(peer->Running());
        peer->SetBits("di", 0, 0x1234);
        TestResolver resolver;
        resolver.Answer("module.example", c.addresses);
        const std::string entry = "module.example:" + std::to_string(peer->Port()) + "/1";
        StderrCapture capture;
        {
            qelmodbus::ModbusBackend backend(Modules({{"module.example", peer->Port(), 1}}),
                                             resolver.Resolver());
            EXPECT_TRUE(Becomes(BackendReads(backend, 0), Word(0x1234)));
            ASSERT_EQ(backend.Send(0, 0, 0, 0x8421), 0);
            EXPECT_TRUE(Becomes([&] { return peer->Bits("co", 0); }, 0x8421));
            EXPECT_EQ(resolver.Lookups("module.example"), 1);
            peer->Stop();
            EXPECT_TRUE(Becomes(BackendReads(backend, 0), kNoReading));
        }
        EXPECT_EQ(capture.Text().rfind(
                      "qel-modbus: board 0 (" + entry + " at " + c.listen + ") is down: ", 0),
                  0)
            << capture.Text();
    }
}

TEST_F(ModbusNameTest, ANameThatDoesNotResolveFailsItsModuleButNotTheOthers)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x00C3);
    TestResolver resolver;
    const std::string unresolved = "nosuch.example:502/1";
    StderrCapture capture;
    qelmodbus::ModbusBackend backend(
        Modules({{"nosuch.example", 502, 1}, {"127.0.0.1", peer.Port(), 1}}), resolver.Resolver());
    EXPECT_TRUE(Becomes(BackendReads(backend, 1), Word(0x00C3)));
    EXPECT_TRUE(Becomes([&] { return backend.Send(0, 0, 0, 1); }, std::uint16_t(qelmodbus::kDown)));
    ASSERT_EQ(backend.Send(1, 0, 0, 0x0001), 0);
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("co"); }, std::string("0=1")));
    EXPECT_EQ(BackendReads(backend, 0)(), std::nullopt);
    EXPECT_TRUE(Printed(capture, "qel-modbus: board 0 (" + unresolved +
                                     ") is down: nosuch.example does not resolve: not found\n"));
}

// A name that resolves only after the open: the module comes up at a later
// attempt, a second or so on, on the address then found; the lookups until
// then are at most one a second.
TEST_F(ModbusNameTest, ANameThatResolvesLaterComesUpAtALaterAttempt)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x0F0F);
    TestResolver resolver;
    StderrCapture capture;
    const auto start = steady_clock::now();
    qelmodbus::ModbusBackend backend(Modules({{"module.example", peer.Port(), 1}}),
                                     resolver.Resolver());
    const auto reads = BackendReads(backend, 0);
    EXPECT_TRUE(Becomes([&] { return resolver.Lookups("module.example"); }, 1));
    EXPECT_EQ(reads(), std::nullopt);
    resolver.Answer("module.example", {"127.0.0.1"});
    EXPECT_TRUE(Becomes(reads, Word(0x0F0F)));
    const auto seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    EXPECT_LE(resolver.Lookups("module.example"), 1 + int(seconds) + 1);

    // Once found, the address is kept: a connection the module dropped is
    // made again without a lookup, and without a line.
    const int lookups = resolver.Lookups("module.example");
    resolver.Forget("module.example");
    peer.CloseConnections();
    peer.SetBits("di", 0, 0x0FF0);
    EXPECT_TRUE(Becomes(reads, Word(0x0FF0)));
    EXPECT_EQ(resolver.Lookups("module.example"), lookups);
    const std::string name = "board 0 (module.example:" + std::to_string(peer.Port()) + "/1";
    EXPECT_TRUE(Printed(capture, "qel-modbus: " + name +
                                     ") is down: module.example does not resolve: not found\n"
                                     "qel-modbus: " +
                                     name + " at 127.0.0.1) is back\n"));
}

// A name whose every address failed is looked up again at the next attempt,
// as a module moved to another address is found only so: the old address
// is not tried for ever.
TEST_F(ModbusNameTest, ANameWhoseAddressesAllFailedIsLookedUpAgain)
{
    ModbusPeer peer; // on 127.0.0.1 only: nothing listens on 127.0.0.2 at its port
    peer.SetBits("di", 0, 0x0A0A);
    TestResolver resolver;
    resolver.Answer("module.example", {"127.0.0.2"});
    StderrCapture capture;
    qelmodbus::ModbusBackend backend(Modules({{"module.example", peer.Port(), 1}}),
                                     resolver.Resolver());
    EXPECT_TRUE(Becomes([&] { return backend.Send(0, 0, 0, 1); }, std::uint16_t(qelmodbus::kDown)));
    resolver.Answer("module.example", {"127.0.0.1"}); // the module has moved
    EXPECT_TRUE(Becomes(BackendReads(backend, 0), Word(0x0A0A)));
    EXPECT_GE(resolver.Lookups("module.example"), 2);
    const std::string name = "board 0 (module.example:" + std::to_string(peer.Port()) + "/1";
    EXPECT_TRUE(Printed(capture, "qel-modbus: " + name + ") is down: Connection refused\n" +
                                     "qel-modbus: " + name + " at 127.0.0.1) is back\n"));
}

// A name server that never answers: the calls return at once, the other
// module works, and closing does not wait for the lookup.
TEST_F(ModbusNameTest, ASilentNameServerHoldsNoCallAndNotTheClose)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x0005);
    TestResolver resolver;
    resolver.Silence("module.example");
    StderrCapture capture;
    auto backend = std::make_unique<qelmodbus::ModbusBackend>(
        Modules({{"module.example", 502, 1}, {"127.0.0.1", peer.Port(), 1}}), resolver.Resolver());
    EXPECT_TRUE(Becomes(BackendReads(*backend, 1), Word(0x0005)));
    ASSERT_TRUE(Becomes([&] { return resolver.Lookups("module.example"); }, 1));
    for (int call = 0; call < 10; ++call) {
        EXPECT_EQ(BackendReads(*backend, 0)(), std::nullopt);
        EXPECT_EQ(backend->Send(0, 0, 0, 1), 0) << "a module not yet known to be down";
    }
    const auto closing = steady_clock::now();
    backend.reset();
    // The default timeout is 50 ms; a close that waited for the lookup would not return at all.
    EXPECT_LT(steady_clock::now() - closing, 2s);
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
