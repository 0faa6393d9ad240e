// A COM port held for this program alone, set up for Modbus RTU: the Windows
// side of driver/modbus/SerialPort.h, with the same rules and calls.
//
// DEVICE is COMn or \\.\COMn (PortNames.h). Opening it asks for no sharing,
// so a port another program holds is refused (ERROR_ACCESS_DENIED), named as
// in use and left as it was; a port that does not exist is named with the
// ports the machine has. The line's speed and framing go into the port's DCB,
// parity checked (a byte with a parity error reads as 0, as termios's INPCK
// has it, and fails its frame's CRC); `rs485` has the port drive RTS while it
// sends (RTS_CONTROL_TOGGLE), as Linux's RS-485 mode does, for an adapter
// that switches its transceiver by RTS. Closing puts the port's own DCB back.
//
// After a failed open, or once the adapter has gone, the next open is not
// tried until a second has passed, and then by its name: a USB adapter
// plugged in again under the same COM number comes back by itself.
#pragma once

#include "ComStream.h"
#include "driver/modbus/Line.h"
#include "driver/modbus/RetryGate.h"

#include <chrono>
#include <string>
#include <windows.h>

namespace qelmodbus {

class SerialPort
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kRetryEvery = RetryGate::kEvery;

    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Opens and sets up `line`'s port at `now`; returns an empty string, or
    /// why it is not open. Within a second of the last failure it returns
    /// that failure again without touching the port.
    std::string Open(const Line& line, TimePoint now);
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    /// The open port's bytes (Stream.h); only while open.
    Stream& Bytes() { return stream_; }

    /// Whether the port has failed (its adapter unplugged), asked of the
    /// driver without reading anything.
    bool Gone();

    /// Closes the port, its DCB put back. `failedAt` starts the second before
    /// the next open (an adapter that failed).
    void Close();
    void CloseFailed(TimePoint failedAt, std::string why);

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    ComStream stream_;
    DCB saved_{};
    RetryGate retry_;
};

} // namespace qelmodbus
