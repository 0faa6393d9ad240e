#include "TcpTransport.h"

#include "Exchange.h"
#include "Failures.h"

namespace qelmodbus {

TcpTransport::TcpTransport(std::string host, std::uint16_t port, Frames frames, Resolver resolve)
    : connection_(std::move(host), port, std::move(resolve)), frames_(frames)
{
}

std::string TcpTransport::Open(std::chrono::milliseconds timeout)
{
    return connection_.Open(timeout);
}

Reply TcpTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    // A module that ends the connection: to a Modbus TCP request that is the
    // reset it is; a device server is named as such.
    const std::string closed =
        frames_ == Frames::Mbap ? kConnectionReset : "the server closed the connection";
    Stream* stream = connection_.Connection();
    if (stream == nullptr)
        return {Reply::Kind::Lost, 0, 0, "not connected"};
    // A late reply to an earlier request must not pass for this one's.
    if (const StreamResult dropped = stream->DropInput(); dropped.kind != StreamResult::Kind::Ok) {
        Close();
        return {dropped.kind == StreamResult::Kind::Closed ? Reply::Kind::Closed
                                                           : Reply::Kind::Lost,
                0, 0, closed};
    }
    Reply reply = frames_ == Frames::Mbap ? ExchangeMbap(*stream, request, ++transaction_, timeout)
                                          : ExchangeRtu(*stream, request, timeout);
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        Close();
        if (reply.why.empty())
            reply.why = closed;
    }
    return reply;
}

} // namespace qelmodbus
