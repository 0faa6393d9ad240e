// Modbus TCP's frames of the four requests a link makes, and the checks a
// reply passes before anything is read from it.
//
// A frame is the MBAP header (the transaction, the protocol 0, the length of
// what follows, the unit) and the PDU (Pdu.h). Every reply is untrusted: it
// is taken only when its transaction, protocol and unit are the request's,
// its length field is the length of what follows it, and its PDU fits the
// request exactly.
#pragma once

#include "Pdu.h"
#include "Transport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelmodbus {

/// The request's frame, as transaction `transaction`.
std::vector<std::uint8_t> EncodeMbap(const Request& request, std::uint16_t transaction);

/// How many bytes the reply to `request` has, judging by the `received`
/// bytes so far: what its header says once the header is in (at most
/// kLongestMbapReply), until then the length of a normal reply.
std::size_t MbapReplyLength(const Request& request, const std::uint8_t* received, std::size_t size);
constexpr std::size_t kMbapHeader = 7;
constexpr std::size_t kLongestMbapReply = kMbapHeader + kLongestReplyPdu;

/// The reply in `frame` (MbapReplyLength bytes) checked against the request
/// sent as `transaction`: Ok with the word a read read, Refused with the
/// exception code, or Garbled with why it does not fit (Failures.h).
Reply DecodeMbap(const Request& request, std::uint16_t transaction, const std::uint8_t* frame,
                 std::size_t size);

} // namespace qelmodbus
