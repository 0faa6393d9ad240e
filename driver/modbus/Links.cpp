#include "Links.h"

#include "TcpTransport.h"
#include "TracingTransport.h"

namespace qelmodbus {

std::string LinkKey(const Endpoint&, std::size_t index)
{
    // A TCP module is one unit on a link of its own, even beside another
    // entry for the same host and port: a gateway's units then fail apart.
    return "tcp " + std::to_string(index);
}

namespace {

// How the trace names a link: its host and port.
std::string LinkName(const Endpoint& endpoint)
{
    const bool v6 = endpoint.host.find(':') != endpoint.host.npos;
    return (v6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + std::to_string(endpoint.port);
}

} // namespace

std::unique_ptr<Transport> MakeTransport(const Endpoint& endpoint, const Settings& settings,
                                         const Resolver& resolve)
{
    auto transport = std::make_unique<TcpTransport>(endpoint.host, endpoint.port, resolve);
    if (settings.trace)
        return std::make_unique<TracingTransport>(std::move(transport), LinkName(endpoint));
    return transport;
}

} // namespace qelmodbus
