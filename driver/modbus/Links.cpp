#include "Links.h"

#include "RtuTransport.h"
#include "TcpTransport.h"
#include "TracingTransport.h"

namespace qelmodbus {

std::string LinkKey(const Endpoint& endpoint, std::size_t index)
{
    switch (endpoint.framing) {
    case Framing::Rtu:
        // Every unit on one serial line shares it: one request at a time.
        return "rtu " + endpoint.line.device;
    case Framing::RtuOverTcp:
        // So do the units behind one serial device server's port, which
        // takes one connection and passes it to one line.
        return "rtu+tcp " + endpoint.host + " " + std::to_string(endpoint.port);
    case Framing::Tcp:
        break;
    }
    // A TCP module is one unit on a link of its own, even beside another
    // entry for the same host and port: a gateway's units then fail apart.
    return "tcp " + std::to_string(index);
}

namespace {

std::unique_ptr<Transport> Untraced(const Endpoint& endpoint, const Resolver& resolve)
{
    switch (endpoint.framing) {
    case Framing::Rtu:
        return std::make_unique<RtuTransport>(endpoint.line);
    case Framing::RtuOverTcp:
        return std::make_unique<TcpTransport>(endpoint.host, endpoint.port,
                                              TcpTransport::Frames::Rtu, resolve);
    case Framing::Tcp:
        break;
    }
    return std::make_unique<TcpTransport>(endpoint.host, endpoint.port, TcpTransport::Frames::Mbap,
                                          resolve);
}

// How the trace names a link: its device, or its host and port.
std::string LinkName(const Endpoint& endpoint)
{
    if (endpoint.framing == Framing::Rtu)
        return endpoint.line.device;
    const bool v6 = endpoint.host.find(':') != endpoint.host.npos;
    const std::string host = v6 ? "[" + endpoint.host + "]" : endpoint.host;
    const std::string scheme = endpoint.framing == Framing::RtuOverTcp ? "rtu+tcp:" : "";
    return scheme + host + ":" + std::to_string(endpoint.port);
}

} // namespace

std::unique_ptr<Transport> MakeTransport(const Endpoint& endpoint, const Settings& settings,
                                         const Resolver& resolve)
{
    auto transport = Untraced(endpoint, resolve);
    if (settings.trace)
        return std::make_unique<TracingTransport>(std::move(transport), LinkName(endpoint));
    return transport;
}

} // namespace qelmodbus
