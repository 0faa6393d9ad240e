#include "Links.h"

#include "TcpTransport.h"

namespace qelmodbus {

std::string LinkKey(const Endpoint&, std::size_t index)
{
    // A TCP module is one unit on a link of its own, even beside another
    // entry for the same host and port: a gateway's units then fail apart.
    return "tcp " + std::to_string(index);
}

std::unique_ptr<Transport> MakeTransport(const Endpoint& endpoint, const Settings&,
                                         const Resolver& resolve)
{
    return std::make_unique<TcpTransport>(endpoint.host, endpoint.port, resolve);
}

} // namespace qelmodbus
