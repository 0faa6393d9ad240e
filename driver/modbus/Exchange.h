// One request and its reply over a Stream, in RTU frames (a serial line, or
// a TCP connection to a serial device server) or in Modbus TCP's: the one
// path every transport's frames take. The request goes out whole and the
// reply is read until it is whole, both within one timeout, never a byte
// past the reply's length (what follows is not ours), and then checked
// against the request (RtuFrame.h, MbapFrame.h). How each way of failing
// reads (Failures.h) is written here once, so it reads the same on every
// transport.
//
// The reply is Ok or Refused; Failed when nothing came; Garbled when what
// came is not the reply (part of one, a bad CRC, another unit's, one that
// does not fit); Closed when the far end ended the stream (a reset, a broken
// pipe, a device gone: `why` names it; the end of input: `why` is empty);
// Lost when the request could not go out in time or the stream failed.
#pragma once

#include "Stream.h"
#include "Transport.h"

#include <chrono>
#include <cstdint>

namespace qelmodbus {

Reply ExchangeRtu(Stream& stream, const Request& request, std::chrono::milliseconds timeout);

/// As transaction `transaction`, which the reply must carry.
Reply ExchangeMbap(Stream& stream, const Request& request, std::uint16_t transaction,
                   std::chrono::milliseconds timeout);

} // namespace qelmodbus
