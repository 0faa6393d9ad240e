// Modbus TCP to one host and port. The host is looked up on the link's
// thread each time the transport opens, and every address the lookup gives
// is tried in turn (a name with an IPv6 and an IPv4 address reaches a module
// listening on either). A connection the module closed while idle is noticed
// before the next request.
#pragma once

#include "ContextTransport.h"
#include "HostLookup.h"

#include <memory>
#include <string>
#include <vector>

namespace qelmodbus {

class TcpTransport final : public ContextTransport
{
public:
    TcpTransport(std::string host, std::uint16_t port, Resolver resolve = ResolveHost);
    ~TcpTransport() override;

    std::string Open(std::chrono::milliseconds timeout) override;
    bool StillOpen() override;
    void Interrupt() override;
    /// "at ADDRESS" once a name gave the address connected to.
    std::string Detail() const override;

private:
    std::string host_;
    std::uint16_t port_;
    std::vector<std::string> addresses_; // the last lookup's, kept until none answers
    std::size_t first_ = 0;              // the one tried first: the last that worked
    std::string address_;                // connected to, numeric
    bool numeric_ = false;               // the host is an address: never looked up
    HostLookup lookup_;
};

} // namespace qelmodbus
