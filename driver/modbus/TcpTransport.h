// A module reached over TCP (TcpConnector.h), in either framing: Modbus
// TCP's own frames, or RTU frames to a serial device server that passes the
// bytes between a TCP port and its serial line. Both take the one exchange
// every transport's frames take (Exchange.h), so each failure reads as it
// does on a serial line.
//
// One request is in flight at a time, and whatever arrives before a request
// is sent (a late reply) is dropped. A Modbus TCP reply is the request's by
// its transaction too; an RTU frame carries none, so its timing alone tells
// a late reply from the next one. A unit that does not answer, or answers
// what does not fit, fails that request and keeps the connection, which the
// other units behind a device server share.
#pragma once

#include "TcpConnector.h"
#include "Transport.h"

#include <cstdint>
#include <string>

namespace qelmodbus {

class TcpTransport final : public Transport
{
public:
    enum class Frames { Mbap, Rtu };

    TcpTransport(std::string host, std::uint16_t port, Frames frames = Frames::Mbap,
                 Resolver resolve = ResolveHost);

    std::string Open(std::chrono::milliseconds timeout) override;
    bool IsOpen() const override { return connection_.Connection() != nullptr; }
    bool StillOpen() override { return connection_.StillOpen(); }
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    void Close() override { connection_.Close(); }
    /// Ends a name lookup in progress at once.
    void Interrupt() override { connection_.Interrupt(); }
    /// "at ADDRESS" once a name gave the address connected to.
    std::string Detail() const override { return connection_.Detail(); }

private:
    TcpConnector connection_;
    Frames frames_;
    std::uint16_t transaction_ = 0; // the last Modbus TCP request's
};

} // namespace qelmodbus
