// A module's host as the numeric addresses the connector dials. Only ever
// called on a link's thread: a lookup may wait long on a silent name server.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qelmodbus {

struct Resolved
{
    std::vector<std::string> addresses; // numeric IPv4 or IPv6, no brackets, in the order given
    std::string error;                  // why none, when there are none
};

/// Every address the system's lookup gives `host` for TCP, duplicates
/// removed. A numeric host comes back as it is, without a lookup.
Resolved ResolveHost(const std::string& host);

/// How a transport turns a host into addresses; tests put in one of their own.
using Resolver = std::function<Resolved(const std::string& host)>;

} // namespace qelmodbus
