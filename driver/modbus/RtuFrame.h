// The RTU frames of the four requests a link makes, and the checks a reply
// passes before anything is read from it, for serial lines and RTU over TCP.
//
// A frame is the unit, the PDU (Pdu.h: the function code and the data) and
// the CRC (Crc16.h). Every reply is untrusted: it is taken only when its CRC
// is right, its unit is the request's, and its PDU fits the request.
#pragma once

#include "Transport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelmodbus {

/// The request's frame, CRC included.
std::vector<std::uint8_t> EncodeRequest(const Request& request);

/// How many bytes the reply to `request` has, judging by the `received`
/// bytes so far: an exception reply is shorter than a normal one, which
/// shows from its second byte. Never more than kLongestReply.
std::size_t ReplyLength(const Request& request, const std::uint8_t* received, std::size_t size);
constexpr std::size_t kLongestReply = 8; // the unit, the longest reply PDU, the CRC

/// The reply in `frame` (exactly ReplyLength bytes) checked against the
/// request: Ok with the word a read read, Refused with the exception code, or
/// Garbled with why it does not fit (Failures.h).
Reply DecodeReply(const Request& request, const std::uint8_t* frame, std::size_t size);

} // namespace qelmodbus
