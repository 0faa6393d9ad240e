/*
 * Carries RTU requests over one TCP connection held by the connector. Each Transact drops stale
 * input, runs the exchange, and closes the connection if either step finds the stream unusable;
 * after that, requests report Lost until it is opened again.
 */
#include "RtuOverTcpTransport.h"

#include "RtuExchange.h"

namespace qelmodbus {

namespace {

constexpr const char* kClosed = "the server closed the connection";

} // namespace

RtuOverTcpTransport::RtuOverTcpTransport(std::string host, std::uint16_t port, Resolver resolve)
    : connection_(std::move(host), port, std::move(resolve))
{
}

std::string RtuOverTcpTransport::Open(std::chrono::milliseconds timeout)
{
    return connection_.Open(timeout);
}

Reply RtuOverTcpTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    Stream* stream = connection_.Connection();
    if (stream == nullptr)
        return {Reply::Kind::Lost, 0, 0, "not connected"};
    // A late reply to an earlier request must not pass for this one's.
    if (const StreamResult dropped = stream->DropInput(); dropped.kind != StreamResult::Kind::Ok) {
        Close();
        return {dropped.kind == StreamResult::Kind::Closed ? Reply::Kind::Closed
                                                           : Reply::Kind::Lost,
                0, 0, kClosed};
    }
    Reply reply = ExchangeRtu(*stream, request, timeout);
    // Other kinds, such as a Garbled reply, leave the connection open.
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        Close();
        // The end of input comes without a reason, so it gets one here; a named error keeps its
        // own.
        if (reply.why.empty())
            reply.why = kClosed;
    }
    return reply;
}

} // namespace qelmodbus
