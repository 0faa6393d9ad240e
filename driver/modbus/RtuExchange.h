// One request in RTU frames over a Stream: a serial port, or a TCP
// connection to a serial device server. Both carry the same frames
// (RtuFrame.h) and fail in the same ways (Exchange.h), so each failure reads
// the same on both.
#pragma once

#include "Stream.h"
#include "Transport.h"

#include <chrono>

namespace qelmodbus {

/// Writes `request`'s frame and reads its reply for at most `timeout` in
/// all, then checks it. The reply is Ok or Refused; Failed when nothing came;
/// Garbled when what came is not the reply (part of one, a bad CRC, another
/// unit's); Closed when the far end ended the stream (a reset, a broken pipe,
/// a device gone: `why` names it; the end of input: `why` is empty); Lost on
/// any other error.
Reply ExchangeRtu(Stream& stream, const Request& request, std::chrono::milliseconds timeout);

} // namespace qelmodbus
