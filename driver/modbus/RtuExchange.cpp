/*
 * Collects one RTU reply through ExchangeFrames, which is given ReplyLength to size the frame, and
 * decodes it only if that exchange ended Ok.
 */
#include "RtuExchange.h"

#include "Exchange.h"
#include "RtuFrame.h"

namespace qelmodbus {

Reply ExchangeRtu(Stream& stream, const Request& request, std::chrono::milliseconds timeout)
{
    std::uint8_t reply[kLongestReply];
    std::size_t size = 0;
    const Reply got =
        ExchangeFrames(stream, EncodeRequest(request), request, ReplyLength, reply, size, timeout);
    if (got.kind != Reply::Kind::Ok)
        return got;
    return DecodeReply(request, reply, size);
}

} // namespace qelmodbus
