// The protocol data units of the four requests a link makes, the same in
// every framing: RTU frames wrap one in a unit and a CRC (RtuFrame.h),
// Modbus TCP in an MBAP header (MbapFrame.h).
//
// A reply's PDU is taken only when its function is the request's (or the
// request's with the exception bit), its length is exactly what that
// function's reply has, and its byte count or echo matches the request.
#pragma once

#include "Transport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelmodbus {

/// The request's PDU: the function code and its data.
std::vector<std::uint8_t> EncodePdu(const Request& request);

/// How many bytes the reply PDU to `request` has, judging by the `size`
/// bytes received so far: an exception reply is shorter than a normal one,
/// which shows from its first byte. Never more than kLongestReplyPdu.
std::size_t ReplyPduLength(const Request& request, const std::uint8_t* received, std::size_t size);
constexpr std::size_t kLongestReplyPdu = 5;

/// The reply PDU in `pdu` checked against the request: Ok with the word a
/// read read, Refused with the exception code, or Garbled with why it does
/// not fit (Failures.h).
Reply DecodePdu(const Request& request, const std::uint8_t* pdu, std::size_t size);

/// A reply of kind Garbled, for `why`.
Reply Garbled(std::string why);

} // namespace qelmodbus
