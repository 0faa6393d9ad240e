// One TCP connection to a host and port, for every transport that reaches a
// module over TCP (Modbus TCP, RTU frames over TCP): the host is looked up
// on the link's thread (HostLookup.h) each time none of its addresses is
// known, and every address the lookup gives is tried in turn within the
// timeout, the one that worked last first (a name with an IPv6 and an IPv4
// address reaches a module listening on either). The socket calls are the
// platform's (Dialer.h); this file is the same on every platform.
#pragma once

#include "Dialer.h"
#include "HostLookup.h"
#include "Stream.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace qelmodbus {

class TcpConnector
{
public:
    TcpConnector(std::string host, std::uint16_t port, Resolver resolve);

    /// Connects, closing any connection first: an empty string, or why not
    /// (one phrase for the down line). Connecting waits at most `timeout`
    /// in all; a lookup may take longer, but Interrupt ends it at once.
    std::string Open(std::chrono::milliseconds timeout);

    /// The connection's bytes; null when closed.
    Stream* Connection() const { return stream_.get(); }

    /// Before a request: false, the connection closed, once the far end has
    /// closed it or it failed; what arrived unasked (a late reply) is dropped.
    bool StillOpen();

    void Close() { stream_.reset(); }

    /// From another thread: a lookup in progress, and every later one, ends at once.
    void Interrupt();

    /// "at ADDRESS" once a name gave the address connected to.
    std::string Detail() const;

private:
    std::string host_;
    std::uint16_t port_;
    bool numeric_;                       // the host is an address: never looked up
    std::vector<std::string> addresses_; // the last lookup's, kept until none answers
    std::size_t first_ = 0;              // the one tried first: the last that worked
    std::string address_;                // connected to, numeric
    HostLookup lookup_;
    std::unique_ptr<Stream> stream_;
};

} // namespace qelmodbus
