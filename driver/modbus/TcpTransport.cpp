#include "TcpTransport.h"

#include "Exchange.h"
#include "Failures.h"
#include "MbapFrame.h"

namespace qelmodbus {

TcpTransport::TcpTransport(std::string host, std::uint16_t port, Resolver resolve)
    : connection_(std::move(host), port, std::move(resolve))
{
}

std::string TcpTransport::Open(std::chrono::milliseconds timeout)
{
    return connection_.Open(timeout);
}

Reply TcpTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    Stream* stream = connection_.Connection();
    if (stream == nullptr)
        return {Reply::Kind::Lost, 0, 0, "not connected"};
    // A late reply to an earlier request must not pass for this one's.
    if (stream->DropInput().kind != StreamResult::Kind::Ok) {
        Close();
        return {Reply::Kind::Closed, 0, 0, kConnectionReset};
    }
    const std::uint16_t transaction = ++transaction_;
    std::uint8_t frame[kLongestMbapReply];
    std::size_t size = 0;
    Reply reply = ExchangeFrames(*stream, EncodeMbap(request, transaction), request,
                                 MbapReplyLength, frame, size, timeout);
    if (reply.kind == Reply::Kind::Ok)
        return DecodeMbap(request, transaction, frame, size);
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        Close();
        // A module that ends the connection reads as the reset it is to
        // the request.
        if (reply.why.empty())
            reply.why = kConnectionReset;
    }
    return reply;
}

} // namespace qelmodbus
