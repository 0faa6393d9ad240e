/*
 * Wraps a request's PDU in its unit and CRC, and undoes that for a reply, checking length, CRC and
 * unit in that order before DecodePdu sees the PDU.
 */
#include "RtuFrame.h"

#include "Crc16.h"
#include "Failures.h"
#include "Pdu.h"

namespace qelmodbus {

namespace {

constexpr std::size_t kUnitAndCrc = 3;

} // namespace

std::vector<std::uint8_t> EncodeRequest(const Request& request)
{
    std::vector<std::uint8_t> frame{request.unit};
    const std::vector<std::uint8_t> pdu = EncodePdu(request);
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    const std::uint16_t crc = Crc16(frame.data(), frame.size());
    // The CRC goes low byte first: 0x1234 is sent as 34 12.
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

std::size_t ReplyLength(const Request& request, const std::uint8_t* received, std::size_t size)
{
    // The unit is not part of the PDU, so it is skipped; with nothing received, size - 1 would
    // wrap around.
    return kUnitAndCrc + ReplyPduLength(request, received + 1, size > 0 ? size - 1 : 0);
}

Reply DecodeReply(const Request& request, const std::uint8_t* frame, std::size_t size)
{
    if (size != ReplyLength(request, frame, size))
        return Garbled(kDoesNotFit);
    const std::uint16_t crc = Crc16(frame, size - 2);
    if (frame[size - 2] != (crc & 0xFF) || frame[size - 1] != (crc >> 8))
        return Garbled(kBadCrc);
    if (frame[0] != request.unit)
        return Garbled(FromAnotherUnit(request.unit));
    return DecodePdu(request, frame + 1, size - kUnitAndCrc);
}

} // namespace qelmodbus
