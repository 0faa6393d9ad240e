#include "Links.h"

#include "RtuOverTcpTransport.h"
#include "RtuTransport.h"
#include "TcpTransport.h"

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

std::unique_ptr<Transport> MakeTransport(const Endpoint& endpoint, const Settings&,
                                         const Resolver& resolve)
{
    switch (endpoint.framing) {
    case Framing::Rtu:
        return std::make_unique<RtuTransport>(endpoint.line);
    case Framing::RtuOverTcp:
        return std::make_unique<RtuOverTcpTransport>(endpoint.host, endpoint.port, resolve);
    case Framing::Tcp:
        break;
    }
    return std::make_unique<TcpTransport>(endpoint.host, endpoint.port, resolve);
}

} // namespace qelmodbus
