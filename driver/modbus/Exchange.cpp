#include "Exchange.h"

#include "Failures.h"
#include "MbapFrame.h"
#include "RtuFrame.h"

#include <cstddef>
#include <vector>

namespace qelmodbus {

namespace {

Reply Outcome(Reply::Kind kind, std::string why)
{
    Reply reply;
    reply.kind = kind;
    reply.why = std::move(why);
    return reply;
}

// A stream that ended or failed.
Reply Broken(const StreamResult& result)
{
    return Outcome(result.kind == StreamResult::Kind::Closed ? Reply::Kind::Closed
                                                             : Reply::Kind::Lost,
                   result.why);
}

/// How long the reply to `request` is, judging by the `size` bytes received so far.
using ReplyLengthOf = std::size_t (*)(const Request& request, const std::uint8_t* received,
                                      std::size_t size);

// Writes `frame`, then reads into `reply` (room for the longest reply
// `length` ever says) until `length` bytes have come: Ok, its `why` empty,
// once the reply is whole, `size` bytes of it.
Reply Carry(Stream& stream, const std::vector<std::uint8_t>& frame, const Request& request,
            ReplyLengthOf length, std::uint8_t* reply, std::size_t& size,
            std::chrono::milliseconds timeout)
{
    const Deadline by = std::chrono::steady_clock::now() + timeout;
    size = 0;
    const StreamResult sent = stream.Write(frame.data(), frame.size(), by);
    if (sent.kind == StreamResult::Kind::TimedOut)
        return Outcome(Reply::Kind::Lost, "the request could not be sent within " +
                                              std::to_string(timeout.count()) + " ms");
    if (sent.kind != StreamResult::Kind::Ok)
        return Broken(sent);

    while (size < length(request, reply, size)) {
        const StreamResult got = stream.Read(reply + size, length(request, reply, size) - size, by);
        if (got.kind == StreamResult::Kind::Ok) {
            size += got.count;
            continue;
        }
        if (got.kind != StreamResult::Kind::TimedOut)
            return Broken(got);
        if (size == 0)
            return Outcome(Reply::Kind::Failed, NoAnswer(timeout));
        return Outcome(Reply::Kind::Garbled, IncompleteReply(timeout));
    }
    return Outcome(Reply::Kind::Ok, {});
}

} // namespace

Reply ExchangeRtu(Stream& stream, const Request& request, std::chrono::milliseconds timeout)
{
    std::uint8_t reply[kLongestReply];
    std::size_t size = 0;
    const Reply got =
        Carry(stream, EncodeRequest(request), request, ReplyLength, reply, size, timeout);
    return got.kind == Reply::Kind::Ok ? DecodeReply(request, reply, size) : got;
}

Reply ExchangeMbap(Stream& stream, const Request& request, std::uint16_t transaction,
                   std::chrono::milliseconds timeout)
{
    std::uint8_t reply[kLongestMbapReply];
    std::size_t size = 0;
    const Reply got = Carry(stream, EncodeMbap(request, transaction), request, MbapReplyLength,
                            reply, size, timeout);
    return got.kind == Reply::Kind::Ok ? DecodeMbap(request, transaction, reply, size) : got;
}

} // namespace qelmodbus
