// A module's host as the numeric address libmodbus connects to. A name is
// looked up once, when the driver opens, because the lookup is not bounded
// by the response timeout: given a numeric address, connecting again never
// asks the name server.
#pragma once

#include <functional>
#include <string>

namespace qelmodbus {

struct Resolved
{
    std::string address; // numeric IPv4 or IPv6, no brackets; empty when the host did not resolve
    std::string error;   // why not, when it did not
};

/// The first address the system's lookup gives `host` for TCP. A numeric
/// host comes back as it is, without a lookup.
Resolved ResolveHost(const std::string& host);

/// How a backend turns hosts into addresses; tests put in one that counts.
using Resolver = std::function<Resolved(const std::string& host)>;

} // namespace qelmodbus
