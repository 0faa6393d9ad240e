// A byte stream with deadlines: what every Modbus transport's frames travel
// on, whatever carries the bytes (a TCP connection, a serial port) and on
// whichever platform. The one exchange (Exchange.h) writes a
// request and reads its reply through these calls alone, so that one fault
// reads the same on every transport.
//
// Nothing here blocks past its deadline, and nothing here names a platform's
// types: a POSIX descriptor, a Winsock socket and a Win32 COM handle each
// implement it in a file of their own. A stream is used from one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qelmodbus {

using Deadline = std::chrono::steady_clock::time_point;

struct StreamResult
{
    enum class Kind {
        Ok,       // `count` bytes moved
        TimedOut, // the deadline passed first; `count` bytes moved before it did
        Closed,   // the far end ended the stream or the device is gone (the end of
                  // input, a reset, a hang-up); `why` names it, or is empty for a
                  // plain end of input
        Failed,   // any other error; `why` says which
    };
    Kind kind = Kind::Ok;
    std::size_t count = 0;
    std::string why; // one phrase for the "is down: ..." line
};

class Stream
{
public:
    virtual ~Stream() = default;

    /// Writes all `size` bytes, waiting as the far end takes them, until `by`.
    virtual StreamResult Write(const std::uint8_t* bytes, std::size_t size, Deadline by) = 0;

    /// Reads what has arrived, at most `size` bytes, waiting until at least
    /// one byte has or until `by`: Ok with `count` at least 1, or TimedOut
    /// with none, or Closed, or Failed.
    virtual StreamResult Read(std::uint8_t* into, std::size_t size, Deadline by) = 0;

    /// Drops what has arrived but not been read (a late reply, the rest of a
    /// garbled one) without waiting: Ok, or Closed when the far end has
    /// ended the stream meanwhile, or Failed.
    virtual StreamResult DropInput() = 0;

    /// Whether the far end has closed the stream or the device has gone,
    /// asked without reading or waiting.
    virtual bool Gone() = 0;
};

} // namespace qelmodbus
