// One request in RTU frames over a file descriptor: a serial port, or a TCP
// connection to a serial device server. Both carry the same frames (RtuFrame.h)
// and fail in the same ways, so each failure reads the same on both.
#pragma once

#include "Transport.h"

#include <chrono>

namespace qelmodbus {

/// What poll waits, in whole milliseconds rounded up, until `by`: 0 once past.
int MsUntil(std::chrono::steady_clock::time_point by);

/// Writes `request`'s frame to `fd` (non-blocking) and reads its reply for
/// at most `timeout` in all, never more than that reply's length (what
/// follows is not ours), then checks it. The reply is Ok or Refused; Failed
/// when nothing came; Garbled when what came is not the reply (part of one,
/// a bad CRC, another unit's); Closed when the far end ended the stream (a
/// reset, a broken pipe: `why` names it; the end of input: `why` is empty);
/// Lost on any other error. Closing `fd` is the caller's.
Reply ExchangeRtu(int fd, const Request& request, std::chrono::milliseconds timeout);

} // namespace qelmodbus
