// A serial port held for this program alone, set up for Modbus RTU.
//
// Opening it takes the port exclusively in both ways other programs look:
// flock (which tools that share ports honour) and TIOCEXCL (which makes the
// kernel refuse other opens, except to root). A port another program holds
// is left as it was, its settings untouched. RS-485 mode is switched on only
// when the line asks for it, once the port is open. Closing puts the port's
// own settings back.
//
// Every failure is one phrase for the "is down: ..." line: a port in use
// names the program holding it where the kernel says; a port the user may not
// open names its group and how to join it. After a failed open, or once the
// adapter has gone (EIO, hang-up), the next open is not tried until a second
// has passed, so that a port whose adapter was unplugged is looked for again
// once a second, by the name it was listed under, and a replugged adapter
// with a stable name (/dev/serial/by-id/...) comes back by itself.
#pragma once

#include "Line.h"
#include "PosixStream.h"
#include "RetryGate.h"

#include <chrono>
#include <string>
#include <termios.h>

namespace qelmodbus {

/// `settings` (the port's own) made raw bytes, without flow control or
/// modem lines, at `line`'s speed and framing (its parity checked on input);
/// reads return what has arrived, without waiting.
termios LineSettings(termios settings, const Line& line);

class SerialPort
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kRetryEvery = RetryGate::kEvery;

    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Opens and sets up `line`'s device at `now`; returns an empty string,
    /// or why it is not open. Within a second of the last failure it returns
    /// that failure again without touching the device.
    std::string Open(const Line& line, TimePoint now);
    bool IsOpen() const { return fd_ >= 0; }

    /// The open port's bytes (Stream.h); only while open.
    Stream& Bytes() { return stream_; }

    /// Whether the port has hung up or failed (its adapter unplugged): poll
    /// says so without reading anything.
    bool Gone();

    /// Closes the port, its settings put back. `failedAt` starts the second
    /// before the next open (an adapter that failed); without it the port
    /// may be opened again at once.
    void Close();
    void CloseFailed(TimePoint failedAt, std::string why);

private:
    int fd_ = -1;
    PosixStream stream_{-1, PosixStream::Kind::Terminal};
    termios saved_{};
    RetryGate retry_;
};

} // namespace qelmodbus
