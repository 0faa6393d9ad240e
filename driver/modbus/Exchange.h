// One request and the bytes of its reply over a Stream, for every framer
// (RTU frames, Modbus TCP's): the request goes out whole and the reply is
// read until it is whole, both within one timeout, and never a byte past the
// reply's length (what follows is not ours). How each way of failing reads
// is written here once.
#pragma once

#include "Stream.h"
#include "Transport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelmodbus {

/// How long the reply to `request` is, judging by the `size` bytes received so far.
using ReplyLengthOf = std::size_t (*)(const Request& request, const std::uint8_t* received,
                                      std::size_t size);

/// Writes `frame`, then reads into `reply` (room for the longest reply
/// `length` ever says) until `length` bytes have come, all within `timeout`.
/// Ok (its `why` empty) once the reply is whole, `size` bytes of it; else
/// Failed when nothing came, Garbled when part of it came, Lost when the
/// request could not go out in time or the stream failed, Closed when the far
/// end ended the stream (`why` names a reset; empty for the end of input).
Reply ExchangeFrames(Stream& stream, const std::vector<std::uint8_t>& frame, const Request& request,
                     ReplyLengthOf length, std::uint8_t* reply, std::size_t& size,
                     std::chrono::milliseconds timeout);

} // namespace qelmodbus
