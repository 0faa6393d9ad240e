// RTU frames on a TCP connection (TcpConnector.h): a serial device server
// that passes the bytes between a TCP port and its serial line. RtuExchange.h
// carries the frames, as on a serial line.
//
// One request is in flight at a time, and RTU frames carry no transaction
// number, so a late reply is told apart from the next one only by its
// timing: whatever arrives before a request is sent is dropped. A unit that
// does not answer, or answers with a bad CRC, fails that request and keeps
// the connection, which the other units on the server's line share.
#pragma once

#include "TcpConnector.h"
#include "Transport.h"

#include <string>

namespace qelmodbus {

class RtuOverTcpTransport final : public Transport
{
public:
    RtuOverTcpTransport(std::string host, std::uint16_t port, Resolver resolve = ResolveHost);

    std::string Open(std::chrono::milliseconds timeout) override;
    bool IsOpen() const override { return connection_.Connection() != nullptr; }
    bool StillOpen() override { return connection_.StillOpen(); }
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    void Close() override { connection_.Close(); }
    /// Ends a name lookup in progress at once.
    void Interrupt() override { connection_.Interrupt(); }
    /// "at ADDRESS" when the host is a name.
    std::string Detail() const override { return connection_.Detail(); }

private:
    TcpConnector connection_;
};

} // namespace qelmodbus
