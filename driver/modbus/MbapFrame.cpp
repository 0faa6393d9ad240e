#include "MbapFrame.h"

#include "Failures.h"

#include <algorithm>

namespace qelmodbus {

namespace {

// The length field counts what follows it: the unit and the PDU.
constexpr std::size_t kBeforeLength = 6;

std::uint16_t Get16(const std::uint8_t* bytes)
{
    return std::uint16_t(bytes[0] << 8 | bytes[1]);
}

} // namespace

std::vector<std::uint8_t> EncodeMbap(const Request& request, std::uint16_t transaction)
{
    const std::vector<std::uint8_t> pdu = EncodePdu(request);
    const auto length = std::uint16_t(1 + pdu.size());
    std::vector<std::uint8_t> frame{
        std::uint8_t(transaction >> 8), std::uint8_t(transaction & 0xFF), 0,           0,
        std::uint8_t(length >> 8),      std::uint8_t(length & 0xFF),      request.unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

std::size_t MbapReplyLength(const Request& request, const std::uint8_t* received, std::size_t size)
{
    if (size < kBeforeLength)
        return kMbapHeader + ReplyPduLength(request, nullptr, 0);
    // Never more than the longest reply: a length field that says more is
    // wrong anyway, and the rest of that frame is dropped before the next
    // request.
    return std::min(kBeforeLength + Get16(received + 4), kLongestMbapReply);
}

Reply DecodeMbap(const Request& request, std::uint16_t transaction, const std::uint8_t* frame,
                 std::size_t size)
{
    if (size <= kMbapHeader || size != kBeforeLength + Get16(frame + 4))
        return Garbled(kDoesNotFit);
    if (Get16(frame) != transaction || Get16(frame + 2) != 0)
        return Garbled(kDoesNotFit);
    if (frame[6] != request.unit)
        return Garbled(FromAnotherUnit(request.unit));
    return DecodePdu(request, frame + kMbapHeader, size - kMbapHeader);
}

} // namespace qelmodbus
