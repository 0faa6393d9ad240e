// RTU frames on a TCP connection: a serial device server that passes the
// bytes between a TCP port and its serial line. libmodbus has no transport
// for it; RtuExchange.h carries the frames, as on a serial line.
//
// One request is in flight at a time, and RTU frames carry no transaction
// number, so a late reply is told apart from the next one only by its
// timing: whatever arrives before a request is sent is dropped. A unit that
// does not answer, or answers with a bad CRC, fails that request and keeps
// the connection, which the other units on the server's line share.
#pragma once

#include "HostLookup.h"
#include "Transport.h"

#include <string>

namespace qelmodbus {

class RtuOverTcpTransport final : public Transport
{
public:
    RtuOverTcpTransport(std::string host, std::uint16_t port, Resolver resolve = ResolveHost);
    ~RtuOverTcpTransport() override;
    RtuOverTcpTransport(const RtuOverTcpTransport&) = delete;
    RtuOverTcpTransport& operator=(const RtuOverTcpTransport&) = delete;

    /// Looks the host up and tries every address it gives, each for at most
    /// what is left of `timeout`.
    std::string Open(std::chrono::milliseconds timeout) override;
    bool IsOpen() const override { return socket_ >= 0; }
    bool StillOpen() override;
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    void Close() override;
    /// Ends a name lookup in progress at once.
    void Interrupt() override;
    /// "at ADDRESS" when the host is a name.
    std::string Detail() const override;

private:
    std::string Connect(const std::string& address, std::chrono::steady_clock::time_point by);

    std::string host_;
    std::uint16_t port_;
    HostLookup lookup_;
    std::string address_;
    int socket_ = -1;
};

} // namespace qelmodbus
