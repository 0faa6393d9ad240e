// The Modbus peers of a Windows test, run on the Linux side of Wine by
// peers.py (pymodbus's servers, socat's lines) and asked for over a loopback
// connection to it: a test under Wine cannot start a Linux program itself.
// Each object ends what it asked for when it goes.
#pragma once

#include "driver/modbus/PeerCommands.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace peers {

/// One request to peers.py, and its one-line answer.
inline std::string Ask(const std::string& request)
{
    // One connection for the whole test program, made at the first request.
    static const SOCKET connection = [] {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        const char* port = std::getenv("DIODEMO_PEERS");
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(std::uint16_t(port != nullptr ? std::atoi(port) : 0));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (port == nullptr || connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            closesocket(s);
            return INVALID_SOCKET;
        }
        return s;
    }();
    if (connection == INVALID_SOCKET)
        return "error: no peers.py (DIODEMO_PEERS is not set: run under peers.py)";
    const std::string line = request + "\n";
    send(connection, line.data(), int(line.size()), 0);
    std::string answer;
    char c = 0;
    while (recv(connection, &c, 1, 0) == 1 && c != '\n')
        answer += c;
    return answer;
}

/// The answer's words after the first: "7 5020" gives "5020" for 1.
inline std::string Word(const std::string& answer, std::size_t n)
{
    std::size_t start = 0;
    for (std::size_t k = 0; k < n && start != answer.npos; ++k) {
        start = answer.find(' ', start);
        if (start != answer.npos)
            ++start;
    }
    if (start == answer.npos)
        return {};
    return answer.substr(start, answer.find(' ', start) - start);
}

/// A serial line: socat's two pseudo-terminals, the near one this prefix's
/// COM port Com(). Unplugging it takes the port's device away. With `baud`,
/// each byte takes its time on the wire at that rate, as on a real line
/// (and the line is not unplugged).
class Line
{
public:
    explicit Line(unsigned baud = 0)
    {
        const std::string answer = Ask(baud != 0 ? "line " + std::to_string(baud) : "line");
        if (answer.rfind("error", 0) == 0) {
            ADD_FAILURE() << "no line: " << answer;
            return;
        }
        id_ = Word(answer, 0);
        com_ = Word(answer, 1);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    const std::string& Id() const { return id_; }
    /// "COM10": what an entry names it by.
    const std::string& Com() const { return com_; }
    void Unplug() { EXPECT_EQ(Ask("unplug " + id_), "ok"); }
    void Plug() { EXPECT_EQ(Ask("plug " + id_), "ok"); }

private:
    std::string id_, com_;
};

/// A Modbus server: peer.py (TCP), or rtu_peer.py (on a line's far end, or
/// as a serial device server), answering as `units` ("1,2"); its commands
/// are peer.py's (PeerCommands.h).
class Peer : public PeerCommands<Peer>
{
public:
    /// Modbus TCP, on `port` (0: a free one).
    static Peer Tcp(const char* units = "1", std::uint16_t port = 0)
    {
        return Peer("tcp " + std::string(units) + (port != 0 ? " " + std::to_string(port) : ""));
    }
    static Peer RtuOverTcp(const char* units = "1")
    {
        return Peer("rtu-tcp " + std::string(units));
    }
    static Peer Serial(const Line& line, const char* units = "1")
    {
        return Peer("serial " + line.Id() + " " + units);
    }
    Peer(Peer&& other) noexcept : id_(std::move(other.id_)), port_(other.port_)
    {
        other.id_.clear();
    }
    ~Peer() { Stop(); }

    bool Running() const { return !id_.empty(); }
    std::uint16_t Port() const { return port_; }
    /// host:port/unit, for QEL_MODBUS.
    std::string Entry(int unit = 1) const
    {
        return "127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(unit);
    }
    void Stop()
    {
        if (!id_.empty())
            Ask("stop " + id_);
        id_.clear();
    }

    std::string Command(const std::string& line)
    {
        const std::string answer = Ask("to " + id_ + " " + line);
        EXPECT_EQ(answer.rfind("error", 0), std::string::npos) << line << ": " << answer;
        return answer;
    }

private:
    explicit Peer(const std::string& request)
    {
        const std::string answer = Ask(request);
        if (answer.rfind("error", 0) == 0) {
            ADD_FAILURE() << request << ": " << answer;
            return;
        }
        id_ = Word(answer, 0);
        port_ = std::uint16_t(std::atoi(Word(answer, 1).c_str()));
    }

    std::string id_;
    std::uint16_t port_ = 0;
};

/// Waits until `done` holds, for at most 10 s: Wine on a busy machine is slow.
template <class Pred> bool WaitFor(Pred done)
{
    const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > by)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace peers
