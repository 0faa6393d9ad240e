#include "Resolve.h"

#include <netdb.h>
#include <sys/socket.h>

namespace qelmodbus {

namespace {

/// getaddrinfo's first TCP address for `host` under `flags`, as text.
Resolved Lookup(const std::string& host, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (error != 0)
        return {{}, gai_strerror(error)};
    char text[NI_MAXHOST] = {};
    const int named = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0,
                                  NI_NUMERICHOST);
    freeaddrinfo(found);
    if (named != 0)
        return {{}, gai_strerror(named)};
    return {text, {}};
}

} // namespace

Resolved ResolveHost(const std::string& host)
{
    // A numeric host never reaches the name server.
    Resolved numeric = Lookup(host, AI_NUMERICHOST);
    if (!numeric.address.empty())
        return numeric;
    // Only the families this machine has an address of, so that a name with
    // both kinds does not pick one no route leads to.
    return Lookup(host, AI_ADDRCONFIG);
}

} // namespace qelmodbus
