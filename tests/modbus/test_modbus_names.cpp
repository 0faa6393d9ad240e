// Modules listed by host name: the name is looked up when the driver opens,
// connections go to the address it gave, and a name that does not resolve
// fails that module's calls, not the open and not the other modules.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "driver/modbus/ModbusBackend.h"
#include "support/StderrCapture.h"

#include <map>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace {

using namespace std::chrono_literals;

class ModbusNameTest : public ModbusFixture
{
};

// A name under a top-level domain reserved never to resolve.
constexpr const char* kNoSuchHost = "nosuch.invalid";

/// The first address this machine's lookup gives localhost for TCP: where a
/// server must listen for an entry naming localhost to reach it.
std::string LocalhostAddress()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", nullptr, &hints, &found) != 0)
        return "127.0.0.1";
    char text[NI_MAXHOST] = {};
    ::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    ::freeaddrinfo(found);
    return text;
}

// Through the entry points, so with the system's lookup: of localhost only,
// which the machine's hosts file answers without a name server.
TEST_F(ModbusNameTest, AModuleListedByNameWorksEndToEnd)
{
    const std::string address = LocalhostAddress();
    auto peer = std::make_unique<ModbusPeer>(0, address.c_str());
    ASSERT_TRUE(peer->Running());
    const std::string entry = "localhost:" + std::to_string(peer->Port()) + "/1";
    Open(entry);
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x8421), 0);
    EXPECT_EQ(peer->Bits("co", 0), 0x8421);
    peer->SetBits("di", 0, 0x1234);
    EXPECT_EQ(Read(0, 0, 8), 0x1234);

    // Messages name the module as listed, and the address it resolved to.
    StderrCapture capture;
    peer->Stop();
    EXPECT_EQ(Read(0, 0, 8), std::nullopt);
    EXPECT_EQ(
        capture.Text().rfind("qel-modbus: board 0 (" + entry + " at " + address + ") is down: ", 0),
        0);
}

/// A resolver that counts its lookups of each host and answers from `answers`
/// (no entry: does not resolve), so that no test asks a name server.
struct CountingResolver
{
    std::map<std::string, int> lookups;
    std::map<std::string, std::string> answers;

    qelmodbus::Resolver Resolver()
    {
        return [this](const std::string& host) {
            ++lookups[host];
            const auto answer = answers.find(host);
            return answer == answers.end() ? qelmodbus::Resolved{{}, "not found"}
                                           : qelmodbus::Resolved{answer->second, {}};
        };
    }
};

// The backend as the open makes it, with a lookup of the test's own: what
// the system's lookup says of a name is up to its name servers.
TEST_F(ModbusNameTest, ANameThatDoesNotResolveFailsItsModuleButNotTheOpenOrTheOthers)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x00C3);
    CountingResolver resolver;
    resolver.answers["127.0.0.1"] = "127.0.0.1";
    qelmodbus::Settings settings;
    settings.modules = {{kNoSuchHost, 502, 1}, {"127.0.0.1", peer.Port(), 1}};
    const std::string unresolved = std::string(kNoSuchHost) + ":502/1";
    StderrCapture atOpen;
    qelmodbus::ModbusBackend backend(settings, std::chrono::steady_clock::now, resolver.Resolver());
    EXPECT_EQ(atOpen.Text(), "qel-modbus: board 0 (" + unresolved + ") is down: " + kNoSuchHost +
                                 " does not resolve: not found\n");

    StderrCapture capture;
    const struct
    {
        std::uint16_t board;
        bool works;
    } boards[] = {{0, false}, {1, true}, {0, false}, {1, true}};
    for (const auto& b : boards) {
        SCOPED_TRACE(testing::Message() << "board " << b.board);
        EXPECT_EQ(backend.Send(b.board, 0, 0, 0x0001) == 0, b.works);
        std::uint16_t word = kSentinel;
        EXPECT_EQ(backend.Receive(b.board, 0, 8, &word) == 0, b.works);
        EXPECT_EQ(word, b.works ? 0x00C3 : kSentinel);
    }
    EXPECT_EQ(capture.Text(), "") << "a module that stays down printed again";
    EXPECT_EQ(peer.NonZero("co"), "0=1");
    EXPECT_EQ(resolver.lookups[kNoSuchHost], 1) << "looked up again within the second";
}

// On a clock the test moves: a module found by name reconnects to the address
// found at open without looking the name up again, and a name that did not
// resolve is looked up again only at the reconnect attempts, once a second.
TEST_F(ModbusNameTest, ReconnectAttemptsLookUpOnlyNamesThatDidNotResolve)
{
    ModbusPeer peer;
    auto now = std::chrono::steady_clock::time_point{} + 100h;
    const auto start = now;
    CountingResolver resolver;
    resolver.answers["localhost"] = "127.0.0.1";
    qelmodbus::Settings settings;
    settings.modules = {{"localhost", peer.Port(), 1}, {kNoSuchHost, peer.Port(), 1}};
    StderrCapture capture;
    qelmodbus::ModbusBackend backend(
        settings, [&] { return now; }, resolver.Resolver());
    EXPECT_EQ(backend.Address(0), "127.0.0.1");
    EXPECT_EQ(backend.Address(1), "");

    const struct
    {
        std::chrono::milliseconds at; // since the open
        const char* reply;            // how the server answers from then on
        bool reads;                   // board 0's call succeeds
        int connections;              // the server has seen, after the call
        int lookups;                  // of the name that does not resolve, after the call
    } steps[] = {
        {0ms, "normal", true, 1, 1},    {1ms, "drop", false, 1, 1},
        {999ms, "drop", false, 1, 1},   {1001ms, "drop", false, 2, 2},
        {1500ms, "drop", false, 2, 2},  {2001ms, "normal", true, 3, 3},
        {2002ms, "normal", true, 3, 3}, {9000ms, "normal", true, 3, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.at.count() << " ms, " << s.reply);
        now = start + s.at;
        peer.Reply(s.reply);
        std::uint16_t word = kSentinel;
        EXPECT_EQ(backend.Receive(0, 0, 8, &word) == 0, s.reads);
        EXPECT_NE(backend.Receive(1, 0, 8, &word), 0);
        EXPECT_EQ(peer.Connections(), s.connections);
        EXPECT_EQ(resolver.lookups["localhost"], 1) << "a reconnect looked the name up again";
        EXPECT_EQ(resolver.lookups[kNoSuchHost], s.lookups);
    }
}

// A name that resolves only after the open: the module comes up at its next
// reconnect attempt, on the address then found, and keeps it.
TEST_F(ModbusNameTest, ANameThatResolvesLaterComesUpAtAReconnectAttempt)
{
    ModbusPeer peer;
    peer.SetBits("di", 0, 0x0F0F);
    auto now = std::chrono::steady_clock::time_point{} + 100h;
    const auto start = now;
    CountingResolver resolver;
    qelmodbus::Settings settings;
    settings.modules = {{"module.example", peer.Port(), 1}};
    StderrCapture capture;
    qelmodbus::ModbusBackend backend(
        settings, [&] { return now; }, resolver.Resolver());

    const struct
    {
        std::chrono::milliseconds at;
        bool resolves; // the name resolves from then on
        bool reads;
        int lookups;
    } steps[] = {
        {0ms, true, false, 1},    {999ms, true, false, 1},  {1000ms, true, true, 2},
        {1001ms, false, true, 2}, {5000ms, false, true, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.at.count() << " ms");
        now = start + s.at;
        if (s.resolves)
            resolver.answers["module.example"] = "127.0.0.1";
        else
            resolver.answers.clear();
        std::uint16_t word = kSentinel;
        EXPECT_EQ(backend.Receive(0, 0, 8, &word) == 0, s.reads);
        EXPECT_EQ(word, s.reads ? 0x0F0F : kSentinel);
        EXPECT_EQ(resolver.lookups["module.example"], s.lookups);
    }
    EXPECT_EQ(backend.Address(0), "127.0.0.1");
    const std::string printed = capture.Text();
    EXPECT_EQ(printed, "qel-modbus: board 0 (module.example:" + std::to_string(peer.Port()) +
                           "/1) is down: module.example does not resolve: not found\n"
                           "qel-modbus: board 0 (module.example:" +
                           std::to_string(peer.Port()) + "/1 at 127.0.0.1) is back\n");
}

} // namespace
