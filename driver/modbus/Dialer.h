// The socket calls the TCP connector makes, behind one small class so that
// each platform's are one file: PosixDialer.cpp on Linux (a non-blocking
// connect, waited for in poll), a Winsock one on Windows.
// The connector itself (TcpConnector.h) is the same on both.
#pragma once

#include "Stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qelmodbus {

/// Whether `host` is a numeric IPv4 or IPv6 address, which is never looked up.
bool IsNumericAddress(const std::string& host);

struct Dialed
{
    std::unique_ptr<Stream> stream; // connected, owning its socket; null when not
    std::string why;                // when not: one phrase for the down line
    bool timedOut = false;          // when not: the deadline passed first
};

/// Connects to the numeric `address` at `port`, waiting until `by` at most.
/// A refused connect returns as soon as the refusal comes. The wait is not
/// cut short when the driver closes: what is queued then still goes out on
/// the connection, within the timeout.
Dialed Dial(const std::string& address, std::uint16_t port, Deadline by);

} // namespace qelmodbus
