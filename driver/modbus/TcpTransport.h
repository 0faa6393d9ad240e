// Modbus TCP to one host and port (TcpConnector.h), its frames made and
// checked here (MbapFrame.h) and carried as every framer's are
// (Exchange.h), so that each failure reads as it does on a serial line.
//
// A reply is the request's by its transaction as well as by its timing:
// whatever arrives before a request is sent is dropped, and a late reply to
// an earlier request that comes after that does not fit. A unit that does
// not answer, or answers what does not fit, fails that request and keeps the
// connection.
#pragma once

#include "TcpConnector.h"
#include "Transport.h"

#include <cstdint>
#include <string>

namespace qelmodbus {

class TcpTransport final : public Transport
{
public:
    TcpTransport(std::string host, std::uint16_t port, Resolver resolve = ResolveHost);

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
    std::uint16_t transaction_ = 0; // the last request's
};

} // namespace qelmodbus
