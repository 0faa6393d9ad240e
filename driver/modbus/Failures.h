// How the "is down: ..." line says each way a request can fail, whatever
// carried it: a serial line, RTU frames over TCP, or Modbus TCP. The same
// fault reads the same on every transport.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qelmodbus {

inline std::string NoAnswer(std::chrono::milliseconds timeout)
{
    return "no answer within " + std::to_string(timeout.count()) + " ms";
}

/// Some bytes, but not the whole reply, within the timeout.
inline std::string IncompleteReply(std::chrono::milliseconds timeout)
{
    return "an incomplete reply within " + std::to_string(timeout.count()) + " ms";
}

inline constexpr const char* kBadCrc = "a reply with a bad CRC";

/// A reply from another unit than the request's `unit`.
inline std::string FromAnotherUnit(std::uint8_t unit)
{
    return "a reply from a unit other than " + std::to_string(unit);
}

/// A connection the far end ended, as a request meets it: the words of
/// Linux's strerror(ECONNRESET), which Windows' C runtime has none for.
inline constexpr const char* kConnectionReset = "Connection reset by peer";

/// A reply whose function, byte count, echo, length or transaction is not
/// the request's.
inline constexpr const char* kDoesNotFit = "a reply that does not fit the request";

} // namespace qelmodbus
