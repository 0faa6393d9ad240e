#include "Resolve.h"

#include <algorithm>
#ifdef _WIN32
#include "win32/SocketStream.h"
#include "win32/Words.h"

#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace qelmodbus {

namespace {

/// getaddrinfo's TCP addresses for `host` under `flags`, as text, in order.
Resolved Lookup(const std::string& host, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
#ifdef _WIN32
    StartWinsock();
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
        return {{}, win32::SocketWords(error)};
#else
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
        return {{}, gai_strerror(error)};
#endif
    Resolved resolved;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[NI_MAXHOST] = {};
        if (getnameinfo(a->ai_addr, socklen_t(a->ai_addrlen), text, sizeof text, nullptr, 0,
                        NI_NUMERICHOST) != 0)
            continue;
        if (std::find(resolved.addresses.begin(), resolved.addresses.end(), text) ==
            resolved.addresses.end())
            resolved.addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    if (resolved.addresses.empty())
        resolved.error = "no usable address";
    return resolved;
}

} // namespace

Resolved ResolveHost(const std::string& host)
{
    // A numeric host never reaches the name server.
    Resolved numeric = Lookup(host, AI_NUMERICHOST);
    if (!numeric.addresses.empty())
        return numeric;
    // Only the families this machine has an address of, so that a name with
    // both kinds does not offer one no route leads to.
    return Lookup(host, AI_ADDRCONFIG);
}

} // namespace qelmodbus
